// The hosts' UTF-8 <-> UTF-16 conversion: every length of sequence both
// ways, and the broken input that file names and codecs' strings can carry.
#include <gtest/gtest.h>

#include <string>

#include "text.h"

namespace {

using hosts::utf16FromUtf8;
using hosts::utf8FromUtf16;

struct Both {
    const char* utf8;
    std::u16string utf16;
};

TEST(Text, ValidTextRoundTrips) {
    const Both cases[] = {
        {"", u""},
        {"A.JPG", u"A.JPG"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},                          // été, two bytes a letter
        {"\xC9\x90", u"\u0250"},                                          // ɐ, two bytes
        {"\xE2\xB1\xAF", u"\u2C6F"},                                      // Ɐ, three bytes
        {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},                    // 日本
        {"\xF0\x9F\x93\xB7", u"\U0001F4F7"},                              // a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                              // the last code point
        {"\xEF\xBF\xBD", u"\uFFFD"},
    };
    for (const Both& c : cases) {
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf8FromUtf16(c.utf16), c.utf8) << c.utf8;
    }
    // A NUL inside is text like any other.
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(utf16FromUtf8(withNul), std::u16string(u"a\0b", 3));
    EXPECT_EQ(utf8FromUtf16(utf16FromUtf8(withNul)), withNul);
}

TEST(Text, BrokenUtf8BecomesOneReplacementPerBrokenPiece) {
    const Both cases[] = {
        {"\x80", u"\uFFFD"},                        // a lone continuation byte
        {"a\xFF" "b", u"a\uFFFD" "b"},              // a byte that begins nothing
        {"\xC0\xAF", u"\uFFFD\uFFFD"},              // an overlong '/': never a separator
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},    // overlong in three bytes
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // a surrogate spelt in UTF-8
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},   // past U+10FFFF
        {"\xE2\xB1", u"\uFFFD"},                    // cut short at the end
        {"\xE2\xB1" "A", u"\uFFFD" "A"},            // cut short before a letter, which stays
        {"\xF0\x9F\x93" "\xC3\xA9", u"\uFFFD\u00E9"},
    };
    for (const Both& c : cases) EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
}

TEST(Text, LoneSurrogatesBecomeReplacements) {
    const std::u16string high(1, u'\xD83D'), low(1, u'\xDCF7');
    EXPECT_EQ(utf8FromUtf16(high), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8FromUtf16(low + u"a"), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(utf8FromUtf16(u"a" + high + u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf8FromUtf16(low + high), "\xEF\xBF\xBD\xEF\xBF\xBD");   // in the wrong order
    // A count that cuts a pair leaves its first half alone.
    const std::u16string pair = u"\U0001F4F7";
    EXPECT_EQ(utf8FromUtf16(pair.data(), 1), "\xEF\xBF\xBD");
}

}  // namespace

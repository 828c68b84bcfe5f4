/*
 * Converts text between UTF-8 and UTF-16 one code point at a time; broken input never stops it but
 * turns into U+FFFD. Toward UTF-16, decodeAt reads a code point and reports how many bytes it
 * took, and utf16FromUtf8 steps by that length. Toward UTF-8, surrogate pairs are joined first and
 * appendUtf8 writes the resulting point.
 */
#include "text.h"

namespace hosts {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point at utf8[at], and in length the bytes it takes: the
// longest valid prefix of a broken sequence is taken as one U+FFFD, so
// that what follows it is read afresh.
char32_t decodeAt(const std::string& utf8, std::size_t at, std::size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(utf8[at]);
    // At least one byte is taken whatever follows, so the caller's loop moves on even over broken
    // text.
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t needed;
    char32_t point;
    unsigned char least = 0x80, most = 0xBF;   // the range of the second byte
    // C0 and C1 are left out: they could only begin overlong forms of points below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        point = lead & 0x0F;
        if (lead == 0xE0) least = 0xA0;   // no overlong forms
        if (lead == 0xED) most = 0x9F;    // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        point = lead & 0x07;
        if (lead == 0xF0) least = 0x90;
        if (lead == 0xF4) most = 0x8F;    // nothing past U+10FFFF
    } else {
        return kReplacement;
    }
    for (std::size_t n = 1; n <= needed; ++n) {
        if (at + n >= utf8.size()) return kReplacement;
        const unsigned char byte = static_cast<unsigned char>(utf8[at + n]);
        if (n == 1 ? byte < least || byte > most : !continuation(byte)) return kReplacement;
        point = (point << 6) | (byte & 0x3F);
        // Only accepted bytes count: in E2 82 41 the length stops at 2, so 41 is read next as a
        // character of its own.
        length = n + 1;
    }
    return point;
}

// Does no checking: point must be no surrogate and not past U+10FFFF, which utf8FromUtf16 ensures
// beforehand.
void appendUtf8(std::string& text, char32_t point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (point >> 18));
        text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace

std::u16string utf16FromUtf8(const std::string& utf8) {
    std::u16string wide;
    // Enough for any input: one to three bytes give one unit, four bytes give two.
    wide.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length;
        const char32_t point = decodeAt(utf8, at, length);
        at += length;
        if (point < 0x10000) {
            wide += static_cast<char16_t>(point);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its lower ten,
            // 0x200, give DE00.
            wide += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    return wide;
}

std::string utf8FromUtf16(const char16_t* units, std::size_t count) {
    std::string text;
    text.reserve(count);
    for (std::size_t at = 0; at < count; ++at) {
        const char32_t unit = units[at];
        char32_t point = unit;
        // The bound is tested before the next unit is read; ++at then consumes the pair's second
        // half.
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < count && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF)
            point = 0x10000 + ((unit - 0xD800) << 10) + (units[++at] - 0xDC00);
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            point = kReplacement;
        appendUtf8(text, point);
    }
    return text;
}

}  // namespace hosts

// glim's wording: counts with their nouns, numbers read strictly from the
// command line, and the names that Windows refuses, each told in a sentence.
#include <gtest/gtest.h>

#include <string>

#include "wording.h"

using namespace glimcommand;

// Only a count of one takes the singular; zero takes the plural. Commas start at four digits, so
// 999 has none and 1000 has one.
TEST(Wording, CountsAreGroupedInThreesAndTheNounAgrees) {
    struct Case {
        std::size_t n;
        const char* expected;
    } cases[] = {
        {0, "0 thumbnails"},       {1, "1 thumbnail"},          {2, "2 thumbnails"},
        {999, "999 thumbnails"},   {1000, "1,000 thumbnails"},  {2140, "2,140 thumbnails"},
        {20000, "20,000 thumbnails"}, {1234567, "1,234,567 thumbnails"},
    };
    for (const Case& c : cases) EXPECT_EQ(counted(c.n, "thumbnail"), c.expected) << c.n;
    // The third argument replaces the plural made by adding an s, for nouns where that would be
    // wrong.
    EXPECT_EQ(counted(1, "entry", "entries"), "1 entry");
    EXPECT_EQ(counted(5000, "entry", "entries"), "5,000 entries");
    EXPECT_EQ(grouped(100000), "100,000");
}

// Both ends of the range are allowed, so 1 and 16 pass while 0 and 17 do not. Leading zeros are
// accepted, but a sign, a space or a trailing letter refuses the whole text. The twenty digits are
// too many for an int and must be refused, not wrapped into the range.
TEST(Wording, NumbersAreWholeDecimalsWithinTheirRangeOrRefused) {
    struct Case {
        const char* text;
        bool taken;
        int value;
    } cases[] = {
        {"1", true, 1},     {"16", true, 16},  {"007", true, 7},  {"0", false, 0},   {"17", false, 0},
        {"2.5", false, 0},  {"3x", false, 0},  {"4x", false, 0},  {" 4", false, 0},  {"4 ", false, 0},
        {"-3", false, 0},   {"+3", false, 0},  {"", false, 0},    {"0x10", false, 0}, {"1e1", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // The start value lies outside the range, so a write made before a refusal would be
        // noticed.
        int value = -1;
        EXPECT_EQ(parseNumber(c.text, 1, 16, value), c.taken) << '"' << c.text << '"';
        EXPECT_EQ(value, c.taken ? c.value : -1) << '"' << c.text << "\": a refused number leaves the value alone";
    }
}

// A device name is compared without regard to case, up to the first dot and without the spaces
// before it: Aux.photo.png and NUL .jpg are both caught. It must match as a whole, so CONSOLE,
// COM10 and icon pass. The folder names . and .. are exempt from the rule about a final dot.
TEST(Wording, NamesThatWindowsRefusesAreToldInASentence) {
    struct Case {
        std::string name;
        std::string said;   // empty: Windows opens it
    } cases[] = {
        {"photo.jpg", ""},
        {"CON.jpg", "Windows keeps the name CON for a device"},
        {"con.JPG", "Windows keeps the name con for a device"},
        {"Aux.photo.png", "Windows keeps the name Aux for a device"},
        {"NUL .jpg", "Windows keeps the name NUL for a device"},
        {"COM1.jpg", "Windows keeps the name COM1 for a device"},
        {"lpt9.bmp", "Windows keeps the name lpt9 for a device"},
        {"COM0.jpg", ""},
        {"COM10.jpg", ""},
        {"CONSOLE.jpg", ""},
        {"icon.jpg", ""},
        {"a<b.jpg", "holds the character <, which Windows refuses"},
        {"a|b.jpg", "holds the character |"},
        {"what?.jpg", "holds the character ?"},
        {"star*.jpg", "holds the character *"},
        {"say \"hi\".jpg", "holds the character \""},
        {"tab\tname.jpg", "holds a control character"},
        {std::string("bell\x07.jpg"), "holds a control character"},
        {"dots.", "ends in a dot, which Windows drops"},
        {"space ", "ends in a space, which Windows drops"},
        {".", ""},
        {"..", ""},
        {"Фото.jpg", ""},
    };
    for (const Case& c : cases) {
        const std::string said = nameWindowsRefuses(c.name);
        if (c.said.empty()) {
            EXPECT_EQ(said, "") << c.name;
        } else {
            // The table holds only a fragment of each sentence, so the rest of the wording may
            // change, as long as it still advises to rename the file.
            EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
            EXPECT_NE(said.find("rename it"), std::string::npos) << c.name << ": " << said;
        }
    }
}

// Names shortened in the middle for a label: the start and the end with the
// extension kept, cuts only between whole characters.
#include <gtest/gtest.h>

#include <string>

#include "label.h"

using hosts::kEllipsis;
using hosts::middleShortened;

namespace {

const std::string E = kEllipsis;

// Fits when at most limit bytes: the tests' stand-in for a width in pixels.
std::string shortenedTo(const std::string& name, std::size_t limit) {
    return middleShortened(name, [&](const std::string& text) { return text.size() <= limit; });
}

bool isCharacterStart(const std::string& text, std::size_t at) {
    return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

}  // namespace

TEST(Label, CutsInTheMiddleKeepingTheEndAndTheExtension) {
    struct Case {
        const char* name;
        std::size_t limit;
        std::string shown;
    } cases[] = {
        {"Sway_Wallpaper_Blue.png", 23, "Sway_Wallpaper_Blue.png"},
        {"Sway_Wallpaper_Blue.png", 22, "Sway_Wal" + E + "er_Blue.png"},   // 8 and 7 of the stem
        {"Sway_Wallpaper_Blue.png", 17, "Sway_" + E + "_Blue.png"},
        {"Sway_Wallpaper_Red.png", 17, "Sway_" + E + "r_Red.png"},
        {"Sway_Wallpaper_Blue.png", 8, "S" + E + ".png"},
        {"Sway_Wallpaper_Blue.png", 7, E + ".png"},
        // Not even the extension: the start of the name.
        {"Sway_Wallpaper_Blue.png", 6, "Swa" + E},
        {"Sway_Wallpaper_Blue.png", 3, E},
        {"Sway_Wallpaper_Blue.png", 0, E},
        // No extension, a dot file, and an extension too long to be one.
        {"README_FOR_EVERYONE", 10, "READ" + E + "ONE"},
        {".hidden_pictures", 10, ".hid" + E + "res"},
        {"archive.tar_of_photos", 10, "arch" + E + "tos"},
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shortenedTo(c.name, c.limit), c.shown) << c.name << " in " << c.limit;
}

TEST(Label, NamesThatDifferAtTheEndStayApart) {
    const std::string names[] = {"Sway_Wallpaper_Blue.png", "Sway_Wallpaper_Green.png", "Sway_Wallpaper_Red.png",
                                 "Sway_Wallpaper_Blue.jpg"};
    for (std::size_t limit = 12; limit < 22; ++limit)
        for (const std::string& a : names)
            for (const std::string& b : names)
                if (&a != &b) EXPECT_NE(shortenedTo(a, limit), shortenedTo(b, limit)) << a << " " << b << " " << limit;
}

// Whatever the limit, a label is a start of the name, the ellipsis and an end
// of it, each cut between characters that stand alone: a letter and its
// accent, an emoji and its skin tone, a family joined by joiners go together.
TEST(Label, NeverCutsInsideACharacter) {
    const std::string names[] = {
        "\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE_\xD0\xBB\xD0\xB5\xD1\x82\xD0\xBE.jpg",          // Фото_лето.jpg
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x86\x99\xE7\x9C\x9F.png",  // 日本語の写真.png
        "cafe\xCC\x81_e\xCC\x81te\xCC\x81.jpg",                                           // café_été with combining acutes
        "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x98\x80\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB.webp",  // 👍🏽😀👩‍💻
    };
    const std::string joined[] = {"e\xCC\x81", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                                  "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"};
    for (const std::string& name : names) {
        for (std::size_t limit = 0; limit <= name.size(); ++limit) {
            const std::string label = shortenedTo(name, limit);
            if (label == name) {
                EXPECT_EQ(limit, name.size());
                continue;
            }
            EXPECT_TRUE(label.size() <= limit || label == E) << name << " in " << limit;
            const std::size_t cut = label.find(E);
            ASSERT_NE(cut, std::string::npos) << label;
            const std::string start = label.substr(0, cut), end = label.substr(cut + E.size());
            ASSERT_EQ(name.compare(0, start.size(), start), 0) << label;
            ASSERT_EQ(name.compare(name.size() - end.size(), end.size(), end), 0) << label;
            EXPECT_TRUE(isCharacterStart(name, start.size())) << label;
            EXPECT_TRUE(isCharacterStart(name, name.size() - end.size())) << label;
            for (const std::string& unit : joined) {
                for (std::size_t at = name.find(unit); at != std::string::npos; at = name.find(unit, at + 1)) {
                    for (std::size_t inside = at + 1; inside < at + unit.size(); ++inside) {
                        EXPECT_NE(start.size(), inside) << label;
                        EXPECT_NE(name.size() - end.size(), inside) << label;
                    }
                }
            }
        }
    }
}

// Bytes that are no UTF-8 are characters of their own: cut around, never
// read past the name.
TEST(Label, NamesThatAreNoUtf8AreCutWithoutReadingPastThem) {
    const std::string name = "bad\xFF\xC3utf8\xE6\x97.png\xF0\x9F";
    for (std::size_t limit = 0; limit < name.size(); ++limit) {
        const std::string label = shortenedTo(name, limit);
        EXPECT_TRUE(label.size() <= limit || label == E) << limit;
        const std::size_t cut = label.find(E);
        ASSERT_NE(cut, std::string::npos);
        EXPECT_EQ(name.compare(0, cut, label, 0, cut), 0) << limit;
    }
}

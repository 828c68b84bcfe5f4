// The hosts' rules: which files are pictures, when a thumbnail may be
// written, what a sheet cell shows, how names are shortened.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "rules.h"

using namespace imaging;

namespace {

// Case does not matter, and only the ending after the last dot counts, so archive.jpg.gz is no
// picture. In dir.jpg\x the dot belongs to the folder, and a bare jpg has no dot at all.
TEST(Rules, PicturesAreKnownByTheirExtension) {
    struct Case {
        const char* name;
        bool picture;
    } cases[] = {{"SUN.JPG", true},   {"sun.jpeg", true}, {"a.PnG", true},      {"x.gif", true},  {"x.bmp", true},
                 {"x.tif", true},     {"x.TIFF", true},   {"x.ico", true},      {"x.WebP", true},   {"SUN.GLM", false},
                 {"notes.txt", false},
                 {"jpg", false},      {"dir.jpg\\x", false}, {"archive.jpg.gz", false}};
    for (const Case& c : cases) EXPECT_EQ(isPictureName(c.name), c.picture) << c.name;
}

// An empty problem text means the path is allowed. The sun.glm row shows that paths differing only
// in case name the same file, so writing there would overwrite the picture.
TEST(Rules, ThumbnailPathMustBeAGlmFileOtherThanThePicture) {
    struct Case {
        const char* picture;
        const char* thumbnail;
        bool allowed;
    } cases[] = {{"C:\\P\\SUN.JPG", "C:\\P\\SUN.GLM", true},
                 {"C:\\P\\SUN.GLM", "C:\\P\\SUN.GLM", false},
                 {"C:\\P\\sun.glm", "C:\\P\\sun.GLM", false},
                 {"C:\\P\\SUN.JPG", "", false},
                 {"C:\\P\\SUN.JPG", "C:\\P\\SUN.JPG", false}};
    for (const Case& c : cases)
        EXPECT_EQ(thumbnailPathProblem(c.picture, c.thumbnail).empty(), c.allowed) << c.picture << " -> " << c.thumbnail;
}

// Equal dates count as up to date: 5 against 5 is left alone, 4 against 5 is remade. Force wins
// even over a newer thumbnail, 6 against 5.
TEST(Rules, ThumbnailIsMadeWhenForcedMissingOrOlder) {
    struct Case {
        bool force, exists;
        std::uint64_t thumbnail, picture;
        bool wanted;
    } cases[] = {{false, false, 0, 5, true}, {false, true, 4, 5, true}, {false, true, 5, 5, false},
                 {false, true, 6, 5, false}, {true, true, 6, 5, true}};
    for (const Case& c : cases)
        EXPECT_EQ(thumbnailWanted(c.force, c.exists, c.thumbnail, c.picture), c.wanted)
            << c.force << c.exists << " " << c.thumbnail << " " << c.picture;
}

// The order of precedence is folder, then encrypted, then whether the picture could be read, so a
// row with all three set still gives DriveTree.
TEST(Rules, SheetCellsShowStockThumbnailsWhereThereIsNoPicture) {
    struct Case {
        bool folder, encrypted, read;
        Cell cell;
    } cases[] = {{true, false, false, Cell::DriveTree},   {true, true, true, Cell::DriveTree},
                 {false, true, true, Cell::Encrypted},    {false, true, false, Cell::Encrypted},
                 {false, false, true, Cell::Thumbnail},   {false, false, false, Cell::NoThumbnail}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(cellFor(c.folder, c.encrypted, c.read)), static_cast<int>(c.cell))
            << c.folder << c.encrypted << c.read;
}

TEST(Rules, LongNamesAreShortenedWithAnEllipsis) {
    // The test is put to the text with its dots: ab... is 5 characters and fits, abc... would be
    // 6.
    auto fitsFive = [](const std::string& s) { return s.size() <= 5; };
    EXPECT_EQ(shortened("abc", fitsFive), "abc");
    EXPECT_EQ(shortened("abcdefgh", fitsFive), "ab...");
    // When nothing fits, the bare ellipsis comes back although the predicate refuses it too.
    EXPECT_EQ(shortened("abcdefgh", [](const std::string&) { return false; }), "...");
}

}  // namespace

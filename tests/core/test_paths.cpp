/*
 * Checks how glim takes picture paths apart, joins them and derives thumbnail paths and upper-case
 * base names from them. The functions under test write into buffers their caller provides, so
 * small helpers supply those buffers and hand back something that can be compared. Tables of
 * ordinary and odd paths pin the splitting rules, and generated paths of growing length pin what
 * happens around the limit of 259 characters. Past that limit the thumbnail path and the base name
 * come back empty, while a split still gives parts, each held to its buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "cases/path_cases.h"
#include "core/paths.h"

namespace {

// Heap buffers of exactly the sizes core/paths.h gives, so that the sanitizer sees
// any byte written past one.
struct Parts {
    std::unique_ptr<char[]> drive{new char[glim::kDriveBuffer]};
    std::unique_ptr<char[]> dir{new char[glim::kDirBuffer]};
    std::unique_ptr<char[]> name{new char[glim::kNameBuffer]};
    std::unique_ptr<char[]> ext{new char[glim::kExtBuffer]};
};

// The buffers start out uninitialised, so fnsplitEx has to terminate all four, even for a path
// without a drive or an extension; the string comparisons read up to that terminator.
Parts split(const std::string& path) {
    Parts parts;
    glim::fnsplitEx(path.c_str(), parts.drive.get(), parts.dir.get(), parts.name.get(), parts.ext.get());
    return parts;
}

// A refused path is seen by the caller as an empty string, so the function under test must write a
// terminator into out even when it gives no path.
std::string thumbnailPath(const std::string& path) {
    char out[glim::kPathBuffer];
    glim::thumbnailPathOf(path.c_str(), out);
    return out;
}

std::string baseName(const std::string& path) {
    char out[glim::kPathBuffer];
    glim::baseNameOf(path.c_str(), out);
    return out;
}

TEST(Paths, ThumbnailPathAndKeyOfEveryCase) {
    for (const PathCase& testCase : kPathCases) {
        SCOPED_TRACE(testCase.path);
        EXPECT_EQ(thumbnailPath(testCase.path), testCase.thumbnail);
        EXPECT_EQ(baseName(testCase.path), testCase.key);
    }
}

// The last dot of the final component starts the extension, so SUN.TAR.GZ gives SUN.TAR and .GZ,
// while the dot in MY.DIR belongs to the directory. The parts need not join back into the path:
// the AB: of AB:C.D lands in none of them.
TEST(Paths, SplitsIntoFourParts) {
    struct Case {
        const char *path, *drive, *dir, *name, *ext;
    } cases[] = {
        {"C:\\PICS\\SUN.BMP", "C:", "\\PICS\\", "SUN", ".BMP"},
        {"PICS\\SUN.BMP", "", "PICS\\", "SUN", ".BMP"},
        {"..\\SUN.BMP", "", "..\\", "SUN", ".BMP"},
        {"C:\\PICS\\SUN.TAR.GZ", "C:", "\\PICS\\", "SUN.TAR", ".GZ"},
        {"C:\\PICS\\SUN.", "C:", "\\PICS\\", "SUN", "."},
        {"C:\\MY.DIR\\PICTURE", "C:", "\\MY.DIR\\", "PICTURE", ""},
        {"C:\\PICS\\..", "C:", "\\PICS\\..", ".", ""},
        {"C:\\PICS\\.", "C:", "\\PICS\\.", "", ""},
        {"C:/PICS/SUN.BMP", "C:", "/PICS/", "SUN", ".BMP"},
        {"\\\\SERVER\\SHARE\\A.B", "", "\\\\SERVER\\SHARE\\", "A", ".B"},
        {"AB:C.D", "", "", "C", ".D"},  // a colon past the second character is ordinary
        {"C:", "C:", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        Parts parts = split(testCase.path);
        EXPECT_STREQ(parts.drive.get(), testCase.drive);
        EXPECT_STREQ(parts.dir.get(), testCase.dir);
        EXPECT_STREQ(parts.name.get(), testCase.name);
        EXPECT_STREQ(parts.ext.get(), testCase.ext);
    }
}

// A null pointer marks a part the caller does not want, and the remaining ones are filled as
// usual.
TEST(Paths, SplitFillsOnlyTheWantedParts) {
    char name[glim::kNameBuffer];
    glim::fnsplitEx("C:\\PICS\\SUN.BMP", nullptr, nullptr, name, nullptr);
    EXPECT_STREQ(name, "SUN");
}

TEST(Paths, MergeJoinsTheGivenPartsAsTheyStand) {
    char dest[glim::kPathBuffer];
    glim::fnmergeEx(dest, "C:", "\\PICS\\", "SUN", ".GLM");
    EXPECT_STREQ(dest, "C:\\PICS\\SUN.GLM");
    // A null part adds nothing, and neither a backslash nor a dot is put between parts, so PICS
    // and GLM run together.
    glim::fnmergeEx(dest, nullptr, "PICS", nullptr, "GLM");
    EXPECT_STREQ(dest, "PICSGLM");
}

// A picture's path near the limit: every thumbnail path that fits 259
// characters is formed whole, every longer one is refused, none is cut.
TEST(Paths, ThumbnailPathIsWholeOrEmpty) {
    for (std::size_t length = 200; length <= 4000; ++length) {
        // The directory grows up to 230 letters and then stays, so the name takes up the rest.
        // Length 200 gives a directory of 194 and a name of 6; length 4000 gives 234 and 3766. The
        // name never falls below 6 characters.
        std::string dir = "C:\\" + std::string(std::min<std::size_t>(length - 10, 230), 'D') + "\\";
        std::string picture = dir + std::string(length - dir.size(), 'n');
        std::string expected = picture + ".GLM";
        SCOPED_TRACE(length);
        // Neither part holds a dot, so .GLM is added to the picture's path and not swapped in. A
        // picture of 255 characters gives 259 and passes; one of 256 gives 260 and must come back
        // empty.
        if (expected.size() <= glim::kMaxPath)
            EXPECT_EQ(thumbnailPath(picture), expected);
        else
            EXPECT_EQ(thumbnailPath(picture), "");
    }
}

// The length of the result decides as well as that of the input. In the last case 258 characters
// go in, which fits, but replacing .B with .GLM makes 260.
TEST(Paths, ThumbnailPathAtTheLimit) {
    std::string stem = "C:\\" + std::string(251, 'a');               // 254 characters
    EXPECT_EQ(thumbnailPath(stem + ".JPEG"), stem + ".GLM");          // 259 in, 258 out
    EXPECT_EQ(thumbnailPath(stem + "X"), stem + "X.GLM");             // 255 in, 259 out
    EXPECT_EQ(thumbnailPath(stem + "XY"), "");                        // 256 in, 260 out
    EXPECT_EQ(thumbnailPath(stem + "XY.B"), "");                      // a short extension too
}

TEST(Paths, OverlongPathsGiveEmptyResults) {
    for (std::size_t length : {260u, 261u, 1000u, 5000u}) {
        std::string path = "C:\\" + std::string(length - 3, 'x');
        SCOPED_TRACE(length);
        EXPECT_EQ(thumbnailPath(path), "");
        EXPECT_EQ(baseName(path), "");
        Parts parts = split(path);  // bounded by its buffers whatever the length
        // A length below the buffer size means that the terminator lies inside the buffer too.
        EXPECT_LT(std::strlen(parts.name.get()), glim::kNameBuffer);
        EXPECT_LT(std::strlen(parts.dir.get()), glim::kDirBuffer);
    }
    // The three characters of the root and 256 letters make exactly 259. The result is also in
    // upper case, which is why k is expected as K.
    EXPECT_EQ(baseName("C:\\" + std::string(256, 'k')), std::string(256, 'K'));  // 259: still whole
}

TEST(Paths, LongDirectoryIsCutToItsBuffer) {
    // The whole path has 259 characters, so it is the directory of 258 backslashes that has to be
    // shortened. The name must still be found behind the full directory, not behind the shortened
    // one.
    std::string path = std::string(258, '\\') + "x";
    Parts parts = split(path);
    EXPECT_EQ(std::strlen(parts.dir.get()), glim::kDirBuffer - 1);
    EXPECT_STREQ(parts.name.get(), "x");
}

}  // namespace

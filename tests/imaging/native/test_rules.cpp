// The hosts' rules: when a thumbnail may be written and when it is to be
// made again, what its comments say.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "rules.h"

using namespace imaging;

namespace {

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

// A thumbnail carries its picture's date: any other date, earlier or later,
// means the picture was changed or replaced since.
TEST(Rules, ThumbnailCommentsCarryThePicturesSize) {
    const std::string written = thumbnailComments("été, à la plage.jpg", 4000, 3000);
    EXPECT_EQ(written, "été, à la plage.jpg, 4000 x 3000");
    int width = 0, height = 0;
    ASSERT_TRUE(dimensionsInComments(written.c_str(), written.size() + 1, width, height));
    EXPECT_EQ(width, 4000);
    EXPECT_EQ(height, 3000);

    const char* without[] = {"", "SUN.JPG", "SUN.JPG, 40 x", "SUN.JPG, 0 x 30", "SUN.JPG, 40 x 30 more", "SUN, big"};
    for (const char* text : without) {
        width = height = 7;
        EXPECT_FALSE(dimensionsInComments(text, 129, width, height)) << text;
        EXPECT_EQ(width, 7) << text;
    }
    // A text that fills the field without its terminator is read only that far.
    char full[8] = {'A', ',', ' ', '1', ' ', 'x', ' ', '2'};
    EXPECT_TRUE(dimensionsInComments(full, sizeof full, width, height));
    EXPECT_EQ(height, 2);
}

TEST(Rules, ThumbnailIsMadeWhenForcedMissingOrDatedOtherwiseThanItsPicture) {
    struct Case {
        bool force, exists;
        std::uint64_t thumbnail, picture;
        bool wanted;
    } cases[] = {{false, false, 0, 5, true}, {false, true, 4, 5, true}, {false, true, 5, 5, false},
                 {false, true, 6, 5, true},  {true, true, 5, 5, true},  {false, true, ~0ull, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(thumbnailWanted(c.force, c.exists, c.thumbnail, c.picture), c.wanted)
            << c.force << c.exists << " " << c.thumbnail << " " << c.picture;
}

TEST(Rules, ACameraRawFileBesideAJpegIsOnePhotograph) {
    struct Case {
        const char* raw;
        const char* other;
        bool paired;
    } cases[] = {
        {"IMG_0001.CR2", "IMG_0001.JPG", true},  {"dsc1.nef", "DSC1.jpeg", true},  {"a.DNG", "a.jpe", true},
        {"a.arw", "a.JFIF", true},               {"a.CR3", "a.png", false},       {"a.jpg", "a.cr2", false},
        {"a.tif", "a.jpg", false},               {"a.raf", "a.heic", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rawBesideJpeg(c.raw, c.other), c.paired) << c.raw << " " << c.other;
}

}  // namespace

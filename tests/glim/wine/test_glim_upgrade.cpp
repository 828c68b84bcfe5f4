// glim upgrade: thumbnail files of the old format rewritten as current ones.
#include "glim_command.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace imaging;

namespace {

using GlimUpgrade = GlimCommand;

TEST_F(GlimUpgrade, UpgradeRewritesOldFilesAndLeavesCurrentOnesAlone) {
    // Old pixel values and what they stand for in the current palette.
    const std::vector<std::uint8_t> oldValues = {0, 1, 6, 42, 128, 250, 251, 255};
    const std::vector<std::uint8_t> currentValues = {0x00, 0x40, 0x04, 0x01, 0x82, 0xDF, 0x49, 0xFF};
    const std::vector<std::uint8_t> old = oldRecord(oldValues, "kept");
    writeFile(in("old.GLM"), old.data(), old.size());
    const std::uint64_t oldTime = writeTime(in("old.GLM")) - 3 * kTicksPerDay;
    setWriteTime(in("old.GLM"), oldTime);
    solidPicture("new.bmp", 100, 100, 28);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    const std::vector<std::uint8_t> current = record("new.GLM");
    const std::uint64_t currentTime = writeTime(in("new.GLM"));
    writeText(in("junk.GLM"), "junk");

    GlimRun run = runGlim("upgrade " + folder_);
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("junk.GLM: not a thumbnail file; left alone"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("upgraded 1 thumbnail file, 1 already current"), std::string::npos) << run.output;

    const std::vector<std::uint8_t> upgraded = record("old.GLM");
    ASSERT_EQ(upgraded.size(), 9480u);
    EXPECT_EQ(upgraded[4], 0x01);
    EXPECT_EQ(upgraded[5], 0x01);
    EXPECT_TRUE(std::equal(old.begin() + 6, old.begin() + 264, upgraded.begin() + 6)) << "texts changed";
    for (std::size_t i = 0; i < 9216; ++i) {
        ASSERT_EQ(upgraded[264 + i], currentValues[i % currentValues.size()]) << "pixel " << i;
    }
    EXPECT_EQ(writeTime(in("old.GLM")), oldTime) << "the date tells whether the thumbnail is stale";
    EXPECT_TRUE(record("new.GLM") == current);
    EXPECT_EQ(writeTime(in("new.GLM")), currentTime);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record("junk.GLM").data()), 4), "junk");
    EXPECT_EQ(snapshot(folder_).size(), 4u) << "no file of the rewrite was left behind";

    GlimRun again = runGlim("upgrade " + folder_);
    EXPECT_NE(again.output.find("upgraded 0 thumbnail files, 2 already current"), std::string::npos) << again.output;
}

}  // namespace

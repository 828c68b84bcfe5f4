// glim info: what a thumbnail file holds.
#include "glim_command.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace imaging;

namespace {

using GlimInfo = GlimCommand;

TEST_F(GlimInfo, InfoTellsVersionTextsAndWhetherReadingConverts) {
    const std::vector<std::uint8_t> old = oldRecord({0, 1}, "from the old days");
    writeFile(in("old.GLM"), old.data(), old.size());
    solidPicture("new.bmp", 100, 100, 28);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    GlimRun run = runGlim("info " + in("old.GLM") + " " + in("new.GLM"));
    EXPECT_EQ(run.status, 0u) << run.output;
    const std::size_t second = run.output.find("new.GLM");
    ASSERT_NE(second, std::string::npos) << run.output;
    const std::string first = run.output.substr(0, second), rest = run.output.substr(second);
    EXPECT_NE(first.find("identifier  GLIM"), std::string::npos) << first;
    EXPECT_NE(first.find("version     0x0100 (old)"), std::string::npos) << first;
    EXPECT_NE(first.find("converted   yes"), std::string::npos) << first;
    EXPECT_NE(first.find("comments    \"from the old days\""), std::string::npos) << first;
    EXPECT_NE(first.find("keywords    \"keys\""), std::string::npos) << first;
    EXPECT_NE(rest.find("version     0x0101 (current)"), std::string::npos) << rest;
    EXPECT_NE(rest.find("converted   no"), std::string::npos) << rest;
}

}  // namespace

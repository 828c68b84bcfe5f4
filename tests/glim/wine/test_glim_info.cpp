// glim info: what a thumbnail file holds.
#include "glim_command.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace imaging;

namespace {

using GlimInfo = GlimCommand;

TEST_F(GlimInfo, InfoTellsVersionTextsAndWhetherReadingConverts) {
    // The keywords text expected below, "keys", is not passed here, so it has to come from
    // oldRecord itself.
    const std::vector<std::uint8_t> old = oldRecord({0, 1}, "from the old days");
    writeFile(in("old.GLM"), old.data(), old.size());
    solidPicture("new.bmp", 100, 100, 28);
    // This creates new.GLM from new.bmp, so it must run before info; old.GLM has no picture beside
    // it and must still be version 0x0100 afterwards.
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    GlimRun run = runGlim("info " + in("old.GLM") + " " + in("new.GLM"));
    EXPECT_EQ(run.status, 0u) << run.output;
    // The old file is named first on the command line, so the text before the first "new.GLM" is
    // its record and the rest is the new one's. Without the assertion, a missing name would make
    // substr(npos) throw.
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

// Output to a pipe is buffered and a message empties the buffer first: in
// a log that takes both streams, the complaint comes between the records
// of the files before and after the one it names.
TEST_F(GlimInfo, AFileThatIsNoThumbnailIsComplainedOfInItsPlaceAmongTheOthers) {
    solidPicture("first.bmp", 100, 100, 28);
    solidPicture("last.bmp", 100, 100, 40);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    // Written only after make has run, so make never meets it.
    writeText(in("broken.GLM"), "no thumbnail record");
    GlimRun run = runGlim("info " + in("first.GLM") + " " + in("broken.GLM") + " " + in("last.GLM"));
    // One bad file among three gives 1, though the other two are still reported.
    EXPECT_EQ(run.status, 1u) << run.output;
    // The search is case-sensitive, so "glim: " does not match the "GLIM" of an identifier line.
    const std::size_t first = run.output.find("\\first.GLM"), complaint = run.output.find("glim: "),
                      last = run.output.find("\\last.GLM");
    // npos is the largest size_t, so a missing last.GLM would otherwise pass the order check
    // below.
    ASSERT_NE(first, std::string::npos) << run.output;
    ASSERT_NE(complaint, std::string::npos) << run.output;
    ASSERT_NE(last, std::string::npos) << run.output;
    EXPECT_LT(first, complaint) << run.output;
    EXPECT_LT(complaint, last) << run.output;
    // Searching from the complaint onwards keeps an earlier mention of the name from counting.
    EXPECT_NE(run.output.find("broken.GLM", complaint), std::string::npos) << run.output;
}

}  // namespace

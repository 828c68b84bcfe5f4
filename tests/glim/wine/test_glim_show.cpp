// glim show: a thumbnail file drawn as a picture, enlarged.
#include "glim_command.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace imaging;

namespace {

using GlimShow = GlimCommand;

TEST_F(GlimShow, ShowDrawsEveryPixelInItsPaletteColourScaled) {
    std::vector<std::uint8_t> r(9480, 0);
    std::memcpy(r.data(), "GLIM", 4);
    r[4] = r[5] = 0x01;
    for (std::size_t i = 0; i < 9216; ++i) r[264 + i] = static_cast<std::uint8_t>((i * 7 + i / 96) & 255);
    writeFile(in("pattern.GLM"), r.data(), r.size());
    GlimRun run = runGlim("show " + in("pattern.GLM") + " -o " + output() + " --scale 2");
    ASSERT_EQ(run.status, 0u) << run.output;
    Picture shown = decodePicture(output());
    ASSERT_EQ(shown.width, 192);
    ASSERT_EQ(shown.height, 192);
    int wrong = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 192; ++x) {
            Rgb want = entryColour(palette_, recordPixel(r, x / 2, y / 2)), got = shown.at(x, y);
            if (want.red != got.red || want.green != got.green || want.blue != got.blue) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace

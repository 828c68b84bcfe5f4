// glim stock: the picture of the library's stock thumbnails.
#include "glim_command.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace glimcommand;
using namespace imaging;

namespace {

using GlimStock = GlimCommand;

// The picture of the five stock thumbnails for people: each framed, in type
// order, every pixel enlarged.
TEST_F(GlimStock, StockDrawsTheFiveStockThumbnailsFramedSideBySide) {
    constexpr int scale = 3;
    GlimRun run = runGlim("stock -o " + output() + " --scale " + std::to_string(scale));
    ASSERT_EQ(run.status, 0u) << run.output;
    const Picture shown = decodePicture(output());
    ASSERT_EQ(shown.width, kStockWidth * scale);
    ASSERT_EQ(shown.height, kStockHeight * scale);
    auto same = [](Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; };
    auto system = [](int index) {
        const COLORREF c = GetSysColor(index);
        return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
    };
    const Rgb white{255, 255, 255}, darkGrey{73, 73, 85};
    EXPECT_TRUE(same(shown.at(0, 0), system(COLOR_BTNFACE))) << "the margin";
    for (WORD type = 0; type < kStockCount; ++type) {
        SCOPED_TRACE("stock thumbnail " + std::to_string(type));
        const std::vector<std::uint8_t> stock = stockRecord(type);
        const CellOrigin origin = stockImageOrigin(type);
        int wrong = 0;
        for (int y = 0; y < kSide * scale; ++y)
            for (int x = 0; x < kSide * scale; ++x)
                if (!same(shown.at(origin.x * scale + x, origin.y * scale + y),
                          entryColour(palette_, recordPixel(stock, x / scale, y / scale))))
                    ++wrong;
        EXPECT_EQ(wrong, 0) << "pixels that are not the record's";
        // Every stock picture has a raised bevel: lit at the top, dark at the bottom.
        EXPECT_TRUE(same(shown.at((origin.x + 48) * scale, origin.y * scale), white));
        EXPECT_TRUE(same(shown.at((origin.x + 48) * scale + scale - 1, (origin.y + 95) * scale + scale - 1), darkGrey));
        // The sunken frame 8 pixels out, and the black border just outside the image.
        EXPECT_TRUE(same(shown.at((origin.x + 48) * scale, (origin.y - 8) * scale), system(COLOR_BTNSHADOW)));
        EXPECT_TRUE(same(shown.at((origin.x + 104) * scale, (origin.y + 48) * scale), system(COLOR_BTNHIGHLIGHT)));
        EXPECT_TRUE(same(shown.at((origin.x + 48) * scale, (origin.y - 1) * scale), Rgb{0, 0, 0}));
    }
}

}  // namespace

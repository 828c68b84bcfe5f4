// The hosts' imaging arithmetic: fitting into the square, area-average
// scaling and error diffusion onto the library palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "cases/squares.h"
#include "core/record.h"
#include "imaging.h"

using namespace imaging;

namespace {

TEST(Fit, KeepsTheAspectRatioAndNeverEnlarges) {
    struct Case {
        int width, height;
        Size fitted;
        Placement placed;
    } cases[] = {
        {960, 540, {96, 54}, {0, 21, 96, 54}},   {540, 960, {54, 96}, {21, 0, 54, 96}},
        {300, 100, {96, 32}, {0, 32, 96, 32}},   {100, 300, {32, 96}, {32, 0, 32, 96}},
        {2560, 1600, {96, 60}, {0, 18, 96, 60}}, {5640, 3172, {96, 54}, {0, 21, 96, 54}},
        {96, 96, {96, 96}, {0, 0, 96, 96}},      {400, 400, {96, 96}, {0, 0, 96, 96}},
        {50, 30, {50, 30}, {23, 33, 50, 30}},    {1000, 1, {96, 1}, {0, 47, 96, 1}},
        {1, 1000, {1, 96}, {47, 0, 1, 96}},      {97, 95, {96, 94}, {0, 1, 96, 94}},
    };
    for (const Case& c : cases) {
        const Size fitted = fitInside(c.width, c.height, kSide);
        EXPECT_EQ(fitted.width, c.fitted.width) << c.width << " x " << c.height;
        EXPECT_EQ(fitted.height, c.fitted.height) << c.width << " x " << c.height;
        const Placement placed = placeInSquare(fitted, kSide);
        EXPECT_EQ(placed.left, c.placed.left) << c.width << " x " << c.height;
        EXPECT_EQ(placed.top, c.placed.top) << c.width << " x " << c.height;
    }
}

TEST(Fit, IntoABoxTheSideThatMeetsItFirstFillsIt) {
    struct Case {
        Size picture, box, fitted;
    } cases[] = {
        {{4000, 3000}, {1280, 1024}, {1280, 960}},   // wider than the box's shape
        {{3000, 4000}, {1280, 1024}, {768, 1024}},   // taller
        {{2000, 1000}, {1000, 500}, {1000, 500}},    // the box's own shape
        {{200, 100}, {1280, 1024}, {200, 100}},      // smaller: not enlarged
        {{1280, 1024}, {1280, 1024}, {1280, 1024}},
        {{1281, 1024}, {1280, 1024}, {1280, 1023}},
        {{100000, 10}, {640, 480}, {640, 1}},        // never below one pixel
        {{10, 100000}, {640, 480}, {1, 480}},
        {{960, 540}, {96, 96}, {96, 54}},            // as fitInside
    };
    for (const Case& c : cases) {
        const Size fitted = fitInto(c.picture, c.box);
        EXPECT_EQ(fitted.width, c.fitted.width) << c.picture.width << " x " << c.picture.height;
        EXPECT_EQ(fitted.height, c.fitted.height) << c.picture.width << " x " << c.picture.height;
    }
}

std::vector<std::uint8_t> bgraRows(int width, int height, const std::function<std::uint32_t(int, int)>& argb) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = argb(x, y);
            std::uint8_t* at = &rows[(static_cast<std::size_t>(y) * width + x) * 4];
            at[0] = static_cast<std::uint8_t>(v);
            at[1] = static_cast<std::uint8_t>(v >> 8);
            at[2] = static_cast<std::uint8_t>(v >> 16);
            at[3] = static_cast<std::uint8_t>(v >> 24);
        }
    return rows;
}

TEST(BoxScaler, AveragesTheCoveredAreaWithFractionalWeights) {
    // Three columns into two: each output pixel covers one and a half inputs.
    std::vector<std::uint8_t> rows = bgraRows(3, 1, [](int x, int) {
        const std::uint32_t levels[] = {0, 90, 180};
        return 0xFF000000u | (levels[x] << 16) | (levels[2 - x] << 8) | 7u;
    });
    BoxScaler scaler({3, 1}, {2, 1}, {0, 0, 0});
    scaler.addRows(rows.data(), 1, 12);
    const std::vector<std::uint8_t> out = scaler.result();
    const std::vector<std::uint8_t> expected = {30, 150, 7, 150, 30, 7};   // (0*2+90)/3, (90+180*2)/3
    EXPECT_EQ(out, expected);
}

TEST(BoxScaler, FedInStripsEqualsFedWhole) {
    auto pattern = [](int x, int y) {
        return 0xFF000000u | (static_cast<std::uint32_t>((x * 7 + y * 3) & 255) << 16) |
               (static_cast<std::uint32_t>((x * y) & 255) << 8) | static_cast<std::uint32_t>((255 - x) & 255);
    };
    std::vector<std::uint8_t> rows = bgraRows(251, 173, pattern);
    BoxScaler whole({251, 173}, {96, 66}, {0, 0, 0}), strips({251, 173}, {96, 66}, {0, 0, 0});
    whole.addRows(rows.data(), 173, 251 * 4);
    for (int y = 0; y < 173; y += 10) strips.addRows(&rows[static_cast<std::size_t>(y) * 251 * 4], std::min(10, 173 - y), 251 * 4);
    EXPECT_EQ(whole.result(), strips.result());
}

TEST(BoxScaler, ComposesTransparentPixelsOverTheBackground) {
    std::vector<std::uint8_t> rows = bgraRows(2, 1, [](int x, int) { return x == 0 ? 0x00FF0000u : 0x80FFFFFFu; });
    BoxScaler scaler({2, 1}, {2, 1}, {182, 182, 170});
    scaler.addRows(rows.data(), 1, 8);
    // Fully transparent: the background; half: halfway to white.
    const std::vector<std::uint8_t> expected = {182, 182, 170, (255 * 128 + 182 * 127 + 127) / 255,
                                                (255 * 128 + 182 * 127 + 127) / 255, (255 * 128 + 170 * 127 + 127) / 255};
    EXPECT_EQ(scaler.result(), expected);
}

// A destination as large as the source, such as a picture shown whole
// at full size, is the source itself, row for row.
TEST(BoxScaler, AtTheSourcesOwnSizeGivesTheSourceBack) {
    auto pattern = [](int x, int y) {
        return 0xFF000000u | (static_cast<std::uint32_t>((x * 5 + y) & 255) << 16) |
               (static_cast<std::uint32_t>((x ^ y) & 255) << 8) | static_cast<std::uint32_t>((y * 3) & 255);
    };
    const int width = 301, height = 207;
    std::vector<std::uint8_t> rows = bgraRows(width, height, pattern);
    BoxScaler scaler({width, height}, {width, height}, {0, 0, 0});
    for (int y = 0; y < height; y += 32) scaler.addRows(&rows[static_cast<std::size_t>(y) * width * 4], std::min(32, height - y), width * 4);
    const std::vector<std::uint8_t> out = scaler.result();
    ASSERT_EQ(out.size(), static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pattern(x, y);
            const std::uint8_t* at = &out[(static_cast<std::size_t>(y) * width + x) * 3];
            ASSERT_EQ(at[0], (v >> 16) & 255) << x << ", " << y;
            ASSERT_EQ(at[1], (v >> 8) & 255) << x << ", " << y;
            ASSERT_EQ(at[2], v & 255) << x << ", " << y;
        }
}

// Rows that end up in one destination row, and one source row split
// between two: 5 rows into 3, each output row a third of the source.
TEST(BoxScaler, SplitsRowsBetweenNeighboursAsItDoesColumns) {
    std::vector<std::uint8_t> rows = bgraRows(1, 5, [](int, int y) {
        const std::uint32_t levels[] = {0, 30, 60, 90, 120};
        return 0xFF000000u | (levels[y] << 16);
    });
    BoxScaler scaler({1, 5}, {1, 3}, {0, 0, 0});
    for (int y = 0; y < 5; ++y) scaler.addRows(&rows[static_cast<std::size_t>(y) * 4], 1, 4);
    // (0*3 + 30*2) / 5, (30 + 60*3 + 90) / 5, (90*2 + 120*3) / 5.
    const std::vector<std::uint8_t> expected = {12, 0, 0, 60, 0, 0, 108, 0, 0};
    EXPECT_EQ(scaler.result(), expected);
}

TEST(Dither, EveryPaletteColourMapsToItselfWithoutSpreadingError) {
    const Palette palette = libraryPalette();
    for (int index = 0; index < 256; ++index) {
        const Placement where{10, 20, 60, 40};
        std::vector<std::uint8_t> rgb;
        for (int i = 0; i < where.width * where.height; ++i)
            rgb.insert(rgb.end(), {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]});
        expectSquare(ditherIntoSquare(rgb, where, palette).data(), where, index, "palette entry");
        if (HasFailure()) break;
    }
}

TEST(Dither, RowsGoIntoTheRecordBottomFirst) {
    const Palette palette = libraryPalette();
    // Top row white, the rest black: the white row is the last stored row.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kSide) * kSide * 3, 0);
    std::fill(rgb.begin(), rgb.begin() + kSide * 3, 255);
    const IndexImage image = ditherIntoSquare(rgb, {0, 0, kSide, kSide}, palette);
    EXPECT_EQ(image[kPixels - 1], 255);
    EXPECT_EQ(image[kPixels - kSide], 255);
    EXPECT_EQ(image[0], 0);
    EXPECT_EQ(image[kPixels - kSide - 1], 0);
}

}  // namespace

// The hosts' imaging arithmetic: fitting into the square, area-average
// scaling and error diffusion onto the library palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "cases/squares.h"
#include "core/record.h"
#include "imaging.h"

using namespace imaging;

namespace {

// The longer side becomes 96 and the other is rounded to the nearest pixel: 3172 * 96 / 5640 is
// 53.99 and gives 54. A side never falls below 1, as 1000 x 1 shows. Centring halves the space
// left and rounds down, so one row in 96 starts at (96 - 1) / 2 = 47 and the odd pixel falls below
// it.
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

// The smaller of the two ratios decides. For 3000 x 4000 the height allows 1024 / 4000 = 0.256,
// less than the width's 0.427, so the result is 768 x 1024. One column too many is enough to
// shrink both sides: 1024 * 1280 / 1281 is 1023.2, hence 1023.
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

// Builds a tightly packed test picture, top row first, by asking argb for each pixel as
// 0xAARRGGBB. The bytes are stored by shifting, so they lie as blue, green, red, alpha on a
// machine of either byte order. The stride to pass along with it is width * 4.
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
        // Red rises from left to right while green falls and blue stays at 7, so a swapped channel
        // or a mirrored row would change the result. The input has blue first, the output red
        // first.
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
    // 251 and 173 are primes, so no pixel boundary inside the source meets one of the
    // destination's, and the fractional weights are used throughout.
    BoxScaler whole({251, 173}, {96, 66}, {0, 0, 0}), strips({251, 173}, {96, 66}, {0, 0, 0});
    whole.addRows(rows.data(), 173, 251 * 4);
    // Strips of ten rows end in the middle of destination rows, so the scaler has to carry partial
    // sums from one call to the next. The last strip holds only the 3 rows left of 173.
    for (int y = 0; y < 173; y += 10) strips.addRows(&rows[static_cast<std::size_t>(y) * 251 * 4], std::min(10, 173 - y), 251 * 4);
    EXPECT_EQ(whole.result(), strips.result());
}

TEST(BoxScaler, ComposesTransparentPixelsOverTheBackground) {
    // The first pixel is red with alpha 0, and its red must leave no trace. The second is white
    // with alpha 128, its colour not multiplied by alpha beforehand.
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
    // This has to stop the test on failure, because the loops below index the output on the
    // strength of its size.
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
    // Each row comes in a call of its own, so a split row's second share must outlast the call.
    // Row 1 gives two of its three parts to the first output row and one to the second; row 3
    // gives one to the second and two to the third.
    for (int y = 0; y < 5; ++y) scaler.addRows(&rows[static_cast<std::size_t>(y) * 4], 1, 4);
    // (0*3 + 30*2) / 5, (30 + 60*3 + 90) / 5, (90*2 + 120*3) / 5.
    const std::vector<std::uint8_t> expected = {12, 0, 0, 60, 0, 0, 108, 0, 0};
    EXPECT_EQ(scaler.result(), expected);
}

// The area average as it was first written, pixel by pixel with its
// weights, kept as the reference the faster one must equal.
std::vector<std::uint8_t> referenceBoxScale(const std::vector<std::uint8_t>& bgra, Size source, Size destination,
                                            Rgb background) {
    // Measures the axis in units where a source pixel is "to" long and a destination pixel "from"
    // long. Each source pixel gets its first destination and the units falling there; what remains
    // of "to" belongs to the next one. For 3 into 2, pixel 1 starts at 2, the boundary is 3, and
    // the pair is {0, 1}, leaving 1 for destination 1. This needs "to" no larger than "from", or a
    // pixel could reach more than two destinations.
    auto shares = [](int from, int to) {
        std::vector<std::pair<int, int>> result(static_cast<std::size_t>(from));
        for (int s = 0; s < from; ++s) {
            long long start = static_cast<long long>(s) * to;
            int first = static_cast<int>(start / from);
            long long boundary = static_cast<long long>(first + 1) * from;
            result[static_cast<std::size_t>(s)] = {first, static_cast<int>(std::min(boundary, start + to) - start)};
        }
        return result;
    };
    const auto columns = shares(source.width, destination.width), rows = shares(source.height, destination.height);
    const int dw = destination.width, dh = destination.height;
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(dw) * dh * 3);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const std::uint8_t* pixel = &bgra[(static_cast<std::size_t>(y) * source.width + x) * 4];
            std::uint32_t blue = pixel[0], green = pixel[1], red = pixel[2], alpha = pixel[3];
            // Transparency is resolved for each pixel before any averaging, with the rounding
            // included. Averaging first and composing afterwards would round differently and no
            // longer match.
            if (alpha != 255) {
                std::uint32_t rest = 255 - alpha;
                blue = (blue * alpha + background.blue * rest + 127) / 255;
                green = (green * alpha + background.green * rest + 127) / 255;
                red = (red * alpha + background.red * rest + 127) / 255;
            }
            const std::uint32_t value[3] = {red, green, blue};
            const auto column = columns[static_cast<std::size_t>(x)], row = rows[static_cast<std::size_t>(y)];
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint64_t wx = dx ? dw - column.second : column.second;
                    const std::uint64_t wy = dy ? dh - row.second : row.second;
                    // Skipping empty shares also keeps the index in range. The last source pixel
                    // ends exactly on the last destination's boundary, so its second share is zero
                    // and the neighbour past the edge is never touched.
                    if (!wx || !wy) continue;
                    for (int c = 0; c < 3; ++c)
                        sums[((static_cast<std::size_t>(row.first + dy) * dw) + column.first + dx) * 3 + c] +=
                            value[c] * wx * wy;
                }
        }
    // Every destination pixel is source.width units wide and source.height units high, so its
    // weights add up to this product whatever the destination's size. Adding half of it below
    // rounds to the nearest level, with exact halves going up.
    const std::uint64_t divisor = static_cast<std::uint64_t>(source.width) * source.height;
    std::vector<std::uint8_t> out(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i) out[i] = static_cast<std::uint8_t>((sums[i] + divisor / 2) / divisor);
    return out;
}

// The same pixels as rows of 24-bit red, green, blue.
std::vector<std::uint8_t> rgbOf(const std::vector<std::uint8_t>& bgra) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(bgra.size() / 4 * 3);
    // Alpha is dropped without composing, so this matches the 32-bit rows only for opaque
    // pictures.
    for (std::size_t i = 0; i < bgra.size(); i += 4) rgb.insert(rgb.end(), {bgra[i + 2], bgra[i + 1], bgra[i]});
    return rgb;
}

// Random sizes and pixels (some rows with transparent ones, some pictures
// of few levels, so that rounding meets its halves), fed in random strips,
// summed both ways, opaque pictures also as 24-bit rows: the same image as
// the reference.
TEST(BoxScaler, EqualsTheAreaAverageWeighedPixelByPixel) {
    // The seed is fixed and the numbers are reduced with a plain remainder, not a library
    // distribution, so a failing round comes back the same on every run.
    std::mt19937 random(20261231);
    for (int round = 0; round < 120; ++round) {
        const Size source{1 + static_cast<int>(random() % 700), 1 + static_cast<int>(random() % 300)};
        // The destination never exceeds the source on either axis, which the reference's two-way
        // split depends on.
        const Size destination{1 + static_cast<int>(random() % static_cast<unsigned>(std::min(source.width, 130))),
                               1 + static_cast<int>(random() % static_cast<unsigned>(std::min(source.height, 130)))};
        // With two levels the factor 255 / (levels - 1) is 255, so bytes are only 0 or 255; with
        // 256 levels it is 1 and they cover the whole range.
        const unsigned levels = round % 3 == 0 ? 2 : 256;
        const bool someTransparent = round % 4 == 1;
        std::vector<std::uint8_t> bgra(static_cast<std::size_t>(source.width) * source.height * 4);
        for (std::size_t i = 0; i < bgra.size(); ++i) {
            const bool alpha = i % 4 == 3;
            // In these rounds every third row, beginning with the first, gets random alpha, so
            // opaque rows and rows to be composed meet within one destination row.
            const bool transparentRow = someTransparent && (i / 4 / static_cast<std::size_t>(source.width)) % 3 == 0;
            bgra[i] = alpha && !transparentRow ? 255 : static_cast<std::uint8_t>(random() % levels * (255 / (levels - 1)));
        }
        const std::vector<std::uint8_t> rgb = someTransparent ? std::vector<std::uint8_t>() : rgbOf(bgra);
        const Rgb background{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()), 170};
        const std::vector<std::uint8_t> expected = referenceBoxScale(bgra, source, destination, background);
        for (Summing summing : {Summing::Portable, Summing::Wide})
            for (int bytes : {4, 3}) {
                // 24-bit rows have no alpha to carry, and rgb was left empty for these pictures.
                if (bytes == 3 && someTransparent) continue;
                BoxScaler scaler(source, destination, background, summing);
                const std::size_t stride = static_cast<std::size_t>(source.width) * bytes;
                for (int y = 0; y < source.height;) {
                    // Strips of 1 to 40 rows are cut to what is left, so the calls together feed
                    // exactly source.height rows.
                    const int count = std::min(source.height - y, 1 + static_cast<int>(random() % 40));
                    if (bytes == 4)
                        scaler.addRows(&bgra[y * stride], count, static_cast<std::ptrdiff_t>(stride));
                    else
                        scaler.addRgbRows(&rgb[y * stride], count, static_cast<std::ptrdiff_t>(stride));
                    y += count;
                }
                ASSERT_EQ(scaler.result(), expected)
                    << source.width << " x " << source.height << " into " << destination.width << " x "
                    << destination.height << (summing == Summing::Wide ? ", wide" : ", portable") << ", "
                    << bytes * 8 << "-bit rows";
            }
    }
}

// Runs of whole pixels longer than the wide sums' 16-bit lanes hold at
// once (512 pixels): 13860 white pixels into 96 columns, 144 and more to
// a column, and into 12, 1155 to a column, in both forms of row.
TEST(BoxScaler, LongRunsOfWhitePixelsStayWhite) {
    for (int columns : {96, 12}) {
        const Size source{13860, 3}, destination{columns, 1};
        for (int bytes : {4, 3}) {
            // Filling every byte with 255 makes the alpha opaque as well in the 4-byte form, so
            // the black background takes no part. Any overflow or lost share would then show as a
            // level below 255.
            const std::vector<std::uint8_t> white(static_cast<std::size_t>(source.width) * source.height * bytes, 255);
            for (Summing summing : {Summing::Portable, Summing::Wide}) {
                BoxScaler scaler(source, destination, {0, 0, 0}, summing);
                if (bytes == 4)
                    scaler.addRows(white.data(), source.height, source.width * 4);
                else
                    scaler.addRgbRows(white.data(), source.height, source.width * 3);
                EXPECT_EQ(scaler.result(), std::vector<std::uint8_t>(static_cast<std::size_t>(columns) * 3, 255))
                    << columns << " columns, " << bytes * 8 << "-bit rows"
                    << (summing == Summing::Wide ? ", wide" : ", portable");
            }
        }
    }
}

TEST(Dither, EveryPaletteColourMapsToItselfWithoutSpreadingError) {
    const Palette palette = libraryPalette();
    for (int index = 0; index < 256; ++index) {
        // The offsets and sides all differ and leave a margin on every side of the square, so
        // swapped axes or a write outside the placement cannot go unnoticed.
        const Placement where{10, 20, 60, 40};
        std::vector<std::uint8_t> rgb;
        for (int i = 0; i < where.width * where.height; ++i)
            rgb.insert(rgb.end(), {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]});
        expectSquare(ditherIntoSquare(rgb, where, palette).data(), where, index, "palette entry");
        // One wrong entry is enough to report; going on could repeat the same failure for up to
        // 256 entries.
        if (HasFailure()) break;
    }
}

TEST(Dither, RowsGoIntoTheRecordBottomFirst) {
    const Palette palette = libraryPalette();
    // Top row white, the rest black: the white row is the last stored row.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kSide) * kSide * 3, 0);
    // Only the first kSide pixels of three bytes each become white, which is the top row of the
    // picture.
    std::fill(rgb.begin(), rgb.begin() + kSide * 3, 255);
    const IndexImage image = ditherIntoSquare(rgb, {0, 0, kSide, kSide}, palette);
    EXPECT_EQ(image[kPixels - 1], 255);
    EXPECT_EQ(image[kPixels - kSide], 255);
    EXPECT_EQ(image[0], 0);
    // The entry just before the white row belongs to the picture's second row. It stays black
    // because white is matched exactly and passes no error down.
    EXPECT_EQ(image[kPixels - kSide - 1], 0);
}

// The diffusion as it was first written, each pixel's entry found by
// searching the whole palette, kept as the reference the faster one must
// equal.
IndexImage referenceDither(const std::vector<std::uint8_t>& rgb, Placement placement, const Palette& palette) {
    auto nearestEntry = [&](int red, int green, int blue) {
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < 256; ++i) {
            const int dr = red - palette[3 * i], dg = green - palette[3 * i + 1], db = blue - palette[3 * i + 2];
            const int distance = dr * dr + dg * dg + db * db;
            // The strict comparison lets the lowest index win among equally near entries. A faster
            // search has to settle ties the same way, since a different entry also changes the
            // error handed to the neighbours.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return static_cast<std::uint8_t>(best);
    };
    // Rounds to the nearest whole level with halves away from zero, alike for both signs: 8 gives
    // 1, 7 gives 0 and -8 gives -1.
    auto sixteenths = [](int value) { return value >= 0 ? (value + 8) / 16 : -((-value + 8) / 16); };
    IndexImage image;
    // Whatever the placement does not cover keeps this index.
    image.fill(kBackgroundIndex);
    const int width = placement.width;
    // Each line has a spare cell at both ends, and pixel x uses cell x + 1. Error pushed past the
    // left or right edge lands in a spare cell and is never read, so the spreading needs no edge
    // checks.
    std::vector<int> current(static_cast<std::size_t>(width + 2) * 3), next(current.size());
    for (int y = 0; y < placement.height; ++y) {
        // After the swap this buffer still holds the errors of the line just finished, so it must
        // be cleared before collecting those for the line below.
        std::fill(next.begin(), next.end(), 0);
        // Even rows run left to right and odd rows back again. The step mirrors the spreading with
        // the direction, so "ahead" always means a pixel not yet visited.
        const bool forward = (y % 2) == 0;
        const int step = forward ? 1 : -1;
        // The picture's top row goes to the highest stored row: with a side of 96 and top 21, row
        // 0 is written to stored row 74.
        std::uint8_t* row = &image[static_cast<std::size_t>(kSide - 1 - (placement.top + y)) * kSide + placement.left];
        for (int i = 0; i < width; ++i) {
            const int x = forward ? i : width - 1 - i;
            const std::uint8_t* source = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            int* error = &current[static_cast<std::size_t>(x + 1) * 3];
            int wanted[3];
            // The sum is clamped before the search, and the error below is taken from the clamped
            // value, so anything beyond 0 to 255 is dropped and not passed on.
            for (int c = 0; c < 3; ++c) wanted[c] = std::min(255, std::max(0, source[c] + sixteenths(error[c])));
            const std::uint8_t entry = nearestEntry(wanted[0], wanted[1], wanted[2]);
            row[x] = entry;
            for (int c = 0; c < 3; ++c) {
                const int e = wanted[c] - palette[3 * entry + c];
                // The shares are 7 ahead, 3 below and behind, 5 below, and 1 below and ahead, 16
                // in all. They are added up unrounded and divided only when a pixel is reached: an
                // error of 10 puts 70 into the next cell, which counts there as 4 if nothing else
                // was added.
                current[static_cast<std::size_t>(x + 1 + step) * 3 + c] += 7 * e;
                next[static_cast<std::size_t>(x + 1 - step) * 3 + c] += 3 * e;
                next[static_cast<std::size_t>(x + 1) * 3 + c] += 5 * e;
                next[static_cast<std::size_t>(x + 1 + step) * 3 + c] += e;
            }
        }
        current.swap(next);
    }
    return image;
}

// Pictures of every kind the diffusion meets, each in the same entries as
// the reference's: noise over the whole range, levels halfway between two
// of the cube's (where the first of equals decides), saturated colours whose
// error piles up at the clamps, gradients, and single rows and columns.
TEST(Dither, EqualsTheSearchOfTheWholePaletteOnEveryKindOfPicture) {
    const Palette palette = libraryPalette();
    std::mt19937 random(19);
    const std::uint8_t halfway[] = {18, 54, 91, 127, 128, 164, 200, 237, 42, 43, 127, 212, 213};
    // Each kind gives one channel's level from x, y and the channel number. The first four ignore
    // the position and draw from the shared generator, so their pixels depend on the order of the
    // calls.
    std::function<std::uint8_t(int, int, int)> kinds[] = {
        [&](int, int, int) { return static_cast<std::uint8_t>(random()); },
        [&](int, int, int) { return halfway[random() % sizeof halfway]; },
        [&](int, int, int) { return static_cast<std::uint8_t>(random() % 2 ? 255 : 250 + random() % 6); },
        [&](int, int, int) { return static_cast<std::uint8_t>(random() % 6); },
        [&](int x, int y, int c) { return static_cast<std::uint8_t>((x * 3 + y * 5 + c * 40) & 255); },
        [&](int x, int y, int c) { return static_cast<std::uint8_t>(c == 0 ? x * 255 / 95 : c == 1 ? y * 2 : 128); },
    };
    int pictures = 0;
    for (int round = 0; round < 20; ++round)
        for (auto& kind : kinds) {
            Size fitted{1 + static_cast<int>(random() % kSide), 1 + static_cast<int>(random() % kSide)};
            // The first three rounds force the full square, a single row and a single column. The
            // random size is drawn before it is replaced, so these rounds use up the same draws
            // for it as the others.
            if (round == 0) fitted = {kSide, kSide};
            if (round == 1) fitted = {kSide, 1};
            if (round == 2) fitted = {1, kSide};
            const Placement where = placeInSquare(fitted, kSide);
            std::vector<std::uint8_t> rgb(static_cast<std::size_t>(fitted.width) * fitted.height * 3);
            for (int y = 0; y < fitted.height; ++y)
                for (int x = 0; x < fitted.width; ++x)
                    for (int c = 0; c < 3; ++c)
                        rgb[(static_cast<std::size_t>(y) * fitted.width + x) * 3 + c] = kind(x, y, c);
            // The whole squares are compared, so the background around the picture has to agree as
            // well as the picture's own entries.
            ASSERT_EQ(ditherIntoSquare(rgb, where, palette), referenceDither(rgb, where, palette))
                << "picture " << pictures << ", " << fitted.width << " x " << fitted.height;
            ++pictures;
        }
}

}  // namespace

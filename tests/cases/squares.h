// Thumbnail images checked pixel by pixel against where their picture
// lies.  Shared by the native tests of the hosts' imaging and the tests of
// the hosts under Wine.
#ifndef GLIM_TEST_SQUARES_H
#define GLIM_TEST_SQUARES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/record.h"
#include "imaging.h"

// The library's palette: the core's own table.
inline imaging::Palette libraryPalette() {
    imaging::Palette palette;
    static_assert(sizeof palette == glim::kPaletteBytes, "the hosts' palette is the library's table");
    std::memcpy(palette.data(), glim::thumbnailpalette, palette.size());
    return palette;
}

// The pixel of an image at column x, row y from the top: a record's rows
// are stored bottom first.
inline std::uint8_t imagePixel(const std::uint8_t* image, int x, int y) {
    return image[static_cast<std::size_t>(imaging::kSide - 1 - y) * imaging::kSide + x];
}

// The image is entry inside where the picture lies, and the background
// entry everywhere else.
inline void expectSquare(const std::uint8_t* image, imaging::Placement where, int inside, const char* what) {
    int wrongInside = 0, wrongOutside = 0;
    for (int y = 0; y < imaging::kSide; ++y)
        for (int x = 0; x < imaging::kSide; ++x) {
            const bool within = x >= where.left && x < where.left + where.width && y >= where.top &&
                                y < where.top + where.height;
            const int value = imagePixel(image, x, y);
            if (within && value != inside) ++wrongInside;
            if (!within && value != imaging::kBackgroundIndex) ++wrongOutside;
        }
    EXPECT_EQ(wrongInside, 0) << what << ": pixels of the picture that are not entry " << inside;
    EXPECT_EQ(wrongOutside, 0) << what << ": background pixels that are not entry 182";
}

// The same for the image of a whole thumbnail record as a file holds it.
inline void expectSquare(const std::vector<std::uint8_t>& record, imaging::Placement where, int inside,
                         const char* what) {
    ASSERT_EQ(record.size(), 9480u) << what;
    expectSquare(record.data() + 264, where, inside, what);
}

#endif

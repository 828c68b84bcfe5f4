// The mark in the PNG files the hosts write: a tEXt chunk after the header,
// found again only when it is whole and ahead of the image data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pngtext.h"

using namespace imaging;

namespace {

// The smallest PNG file: one black pixel, as an encoder writes it.
const std::vector<std::uint8_t> kOnePixel = {
    0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R', 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00, 0x00, 0x00, 0x0A,
    'I',  'D', 'A', 'T', 0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x48, 0xAF, 0xA4, 0x71,
    0x00, 0x00, 0x00, 0x00, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

bool marked(const std::vector<std::uint8_t>& png) { return hasTextChunk(png.data(), png.size(), "Software", "glim"); }

TEST(PngText, AMarkIsFoundAgainAndOnlyThatMark) {
    std::vector<std::uint8_t> png = kOnePixel;
    EXPECT_FALSE(marked(png));
    ASSERT_TRUE(addTextChunk(png, "Software", "glim"));
    EXPECT_EQ(png.size(), kOnePixel.size() + 12 + 13);
    EXPECT_TRUE(marked(png));
    // The chunk sits right after the header, with the CRC of PNG's own
    // definition (tEXt "Software\0glim").
    EXPECT_EQ(std::memcmp(&png[33 + 4], "tEXt", 4), 0);
    const std::uint8_t crc[4] = {png[33 + 8 + 13], png[33 + 9 + 13], png[33 + 10 + 13], png[33 + 11 + 13]};
    EXPECT_EQ((std::uint32_t{crc[0]} << 24 | std::uint32_t{crc[1]} << 16 | std::uint32_t{crc[2]} << 8 | crc[3]),
              0x5AAF977Eu);
    EXPECT_FALSE(hasTextChunk(png.data(), png.size(), "Software", "gli"));
    EXPECT_FALSE(hasTextChunk(png.data(), png.size(), "Software", "glimx"));
    EXPECT_FALSE(hasTextChunk(png.data(), png.size(), "Comment", "glim"));
}

// A file is only taken as glim's when the mark is whole: a damaged or cut
// chunk, one after the image data, or a file that is no PNG is not.
TEST(PngText, DamagedMisplacedOrCutMarksDoNotCount) {
    std::vector<std::uint8_t> png = kOnePixel;
    ASSERT_TRUE(addTextChunk(png, "Software", "glim"));
    const std::size_t chunkEnd = 33 + 12 + 13;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"text changed, CRC kept", [&] { auto b = png; b[33 + 8 + 9] = 'G'; return b; }()},
        {"CRC changed", [&] { auto b = png; b[chunkEnd - 1] ^= 1; return b; }()},
        {"cut inside the chunk", std::vector<std::uint8_t>(png.begin(), png.begin() + chunkEnd - 1)},
        {"signature changed", [&] { auto b = png; b[1] = 'Q'; return b; }()},
        {"after the image data", [&] {
             std::vector<std::uint8_t> b(kOnePixel.begin(), kOnePixel.end() - 12);
             std::vector<std::uint8_t> chunk(png.begin() + 33, png.begin() + chunkEnd);
             b.insert(b.end(), chunk.begin(), chunk.end());
             b.insert(b.end(), kOnePixel.end() - 12, kOnePixel.end());
             return b;
         }()},
        {"empty", {}},
    };
    for (const Case& c : cases) EXPECT_FALSE(marked(c.bytes)) << c.what;
    // The first bytes alone are enough when the chunk ends within them.
    EXPECT_TRUE(hasTextChunk(png.data(), chunkEnd, "Software", "glim"));
}

TEST(PngText, OnlyPngFilesAndValidKeywordsTakeAChunk) {
    std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_FALSE(addTextChunk(notPng, "Software", "glim"));
    EXPECT_EQ(notPng.size(), 6u);
    std::vector<std::uint8_t> png = kOnePixel;
    EXPECT_FALSE(addTextChunk(png, "", "glim"));
    EXPECT_FALSE(addTextChunk(png, std::string(80, 'k'), "glim"));
    EXPECT_EQ(png, kOnePixel);
    EXPECT_TRUE(addTextChunk(png, std::string(79, 'k'), ""));
    EXPECT_TRUE(hasTextChunk(png.data(), png.size(), std::string(79, 'k'), ""));
}

}  // namespace

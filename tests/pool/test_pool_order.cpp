// The worker pool's order: picture sizes read from the first bytes of each
// format, what a picture is expected to cost, and costliest first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pool_order.h"

using namespace glimcommand;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A string literal becomes a std::string on the way in and so ends at its first zero byte; zero
// bytes are added as Bytes{0, 0}, as in exif.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes big16(unsigned v) { return {std::uint8_t(v >> 8), std::uint8_t(v)}; }
// High half first: 70000 is 0x00011170 and gives 00 01 11 70.
Bytes big32(std::uint32_t v) { return big16(v >> 16) + big16(v & 0xFFFF); }
Bytes little16(unsigned v) { return {std::uint8_t(v), std::uint8_t(v >> 8)}; }
Bytes little24(std::uint32_t v) { return little16(v & 0xFFFF) + Bytes{std::uint8_t(v >> 16)}; }
Bytes little32(std::uint32_t v) { return little16(v & 0xFFFF) + little16(v >> 16); }
// 0x55 is neither zero nor 0xFF, so filler holds no JPEG marker, and a size read from it by
// mistake comes out as 21845 rather than passing for no size.
Bytes filler(std::size_t n) { return Bytes(n, 0x55); }

// The 13 counts the IHDR data alone: two sizes of four bytes and the five bytes after them. Width
// thus starts at byte 16 and height at byte 20, and a cut before byte 24 lacks part of the size.
Bytes png(std::uint32_t w, std::uint32_t h) {
    return text("\x89PNG\r\n\x1a\n") + big32(13) + text("IHDR") + big32(w) + big32(h) + Bytes{8, 6, 0, 0, 0};
}
Bytes gif(unsigned w, unsigned h) { return text("GIF89a") + little16(w) + little16(h) + Bytes{0xF7, 0, 0}; }
// The file header takes 14 bytes, then the 40 names the length of the header that follows. A
// negative height marks rows stored from the top down: -200 is written as 0xFFFFFF38 and must be
// read back as 200.
Bytes bmp(std::int32_t w, std::int32_t h) {
    return text("BM") + filler(12) + little32(40) + little32(std::uint32_t(w)) + little32(std::uint32_t(h)) +
           little16(1) + little16(24);
}
// The older header of 12 bytes holds its sizes in 16 bits each, so a reader has to look at the
// header length before it can tell where the height lies.
Bytes bmpCore(unsigned w, unsigned h) { return text("BM") + filler(12) + little32(12) + little16(w) + little16(h); }
// The outer length leaves out RIFF and itself but counts WEBP, the chunk's name and the chunk's
// length, four bytes each: hence 12 more than the data.
Bytes riff(const std::string& chunk, const Bytes& data) {
    return text("RIFF") + little32(std::uint32_t(data.size() + 12)) + text("WEBP") + text(chunk) +
           little32(std::uint32_t(data.size())) + data;
}
// Three bytes of frame tag and three of start code come before the sizes. Each size is the low 14
// bits of its field; the two bits above ask for scaling, so 0xC000 | 1000 still means 1000.
Bytes webpLossy(unsigned w, unsigned h) {
    return riff("VP8 ", Bytes{0x30, 0x01, 0x00, 0x9D, 0x01, 0x2A} + little16(w) + little16(h) + filler(8));
}
// Both sizes are stored less one, in 14 bits each, width lowest. 16384 x 1 is the widest that
// fits: 0x3FFF, with zero for the height. A size of 0 must not be passed, as it would wrap round.
Bytes webpLossless(unsigned w, unsigned h) {
    return riff("VP8L", Bytes{0x2F} + little32((w - 1) | (h - 1) << 14) + filler(8));
}
// Sizes less one again, in 24 bits: 1 << 24 is stored as FF FF FF, the largest there is.
Bytes webpExtended(std::uint32_t w, std::uint32_t h) {
    return riff("VP8X", little32(0x10) + little24(w - 1) + little24(h - 1));
}

// A segment with its length, as every JPEG marker but a few carries.
Bytes segment(std::uint8_t marker, const Bytes& payload) {
    // The length counts its own two bytes but not the marker's: exif(20) has a payload of 26 bytes
    // and a length of 28.
    return Bytes{0xFF, marker} + big16(unsigned(payload.size() + 2)) + payload;
}
// Height comes before width here, unlike in the other formats. After them come three components of
// three bytes each: number, sampling factors and quantization table.
Bytes frame(std::uint8_t marker, unsigned w, unsigned h) {
    return segment(marker, Bytes{8} + big16(h) + big16(w) + Bytes{3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
}
// Start of image stands alone, without a length, so it is not made by segment.
const Bytes kStart{0xFF, 0xD8};
Bytes exif(std::size_t n) { return segment(0xE1, text("Exif") + Bytes{0, 0} + filler(n)); }

PictureHeader headerOf(const Bytes& b) { return readHeader(b.data(), b.size()); }

// Names make a failed comparison readable. The switch has no default, which lets a compiler warn
// when a format is added without a name.
const char* nameOf(PictureFormat f) {
    switch (f) {
    case PictureFormat::Jpeg: return "jpeg";
    case PictureFormat::Png: return "png";
    case PictureFormat::Gif: return "gif";
    case PictureFormat::Bmp: return "bmp";
    case PictureFormat::WebP: return "webp";
    case PictureFormat::Unknown: break;
    }
    return "unknown";
}

// A width and height of 0 mean that no size may be reported, though the format may still be known.
struct HeaderCase {
    const char* what;
    Bytes bytes;
    PictureFormat format;
    std::uint32_t width, height;
};

std::vector<HeaderCase> headerCases() {
    // 70000 shows up a reader that keeps only 16 bits, which would give 4464. Marker 0xC4 lies
    // among the frame markers but holds Huffman tables, so a test of the range alone would take a
    // size from its filler.
    return {
        {"png", png(5640, 3172), PictureFormat::Png, 5640, 3172},
        {"png beyond 16 bits", png(70000, 3), PictureFormat::Png, 70000, 3},
        {"gif", gif(640, 480), PictureFormat::Gif, 640, 480},
        {"bmp, bottom-up", bmp(300, 200), PictureFormat::Bmp, 300, 200},
        {"bmp, top-down", bmp(300, -200), PictureFormat::Bmp, 300, 200},
        {"bmp, core header", bmpCore(64, 32), PictureFormat::Bmp, 64, 32},
        {"webp, lossy", webpLossy(4096, 2304), PictureFormat::WebP, 4096, 2304},
        {"webp, lossy, scaling bits set", webpLossy(0xC000 | 1000, 0x4000 | 500), PictureFormat::WebP, 1000, 500},
        {"webp, lossless", webpLossless(16384, 1), PictureFormat::WebP, 16384, 1},
        {"webp, extended", webpExtended(1 << 24, 7), PictureFormat::WebP, 1 << 24, 7},
        {"jpeg, frame first", kStart + frame(0xC0, 1920, 1080), PictureFormat::Jpeg, 1920, 1080},
        {"jpeg, progressive", kStart + frame(0xC2, 6028, 3391), PictureFormat::Jpeg, 6028, 3391},
        {"jpeg, after metadata and tables",
         kStart + segment(0xE0, text("JFIF") + filler(9)) + exif(3000) + segment(0xDB, filler(65)) +
             segment(0xC4, filler(30)) + frame(0xC1, 4000, 3000),
         PictureFormat::Jpeg, 4000, 3000},
        {"jpeg, fill bytes before a marker", kStart + Bytes{0xFF, 0xFF, 0xFF} + frame(0xC0, 10, 20),
         PictureFormat::Jpeg, 10, 20},
        {"jpeg, Huffman tables are not a frame", kStart + segment(0xC4, filler(30)), PictureFormat::Jpeg, 0, 0},
        {"jpeg, scan before any frame", kStart + segment(0xDA, filler(10)) + frame(0xC0, 10, 20), PictureFormat::Jpeg,
         0, 0},
        {"jpeg, frame past the bytes read", kStart + exif(20), PictureFormat::Jpeg, 0, 0},
        {"jpeg, a segment too short to have a length", kStart + Bytes{0xFF, 0xE0, 0, 1} + frame(0xC0, 10, 20),
         PictureFormat::Jpeg, 0, 0},
        {"jpeg, no marker where one is due", kStart + exif(20) + Bytes{0x12, 0x34} + frame(0xC0, 10, 20),
         PictureFormat::Jpeg, 0, 0},
        {"tiff is not read", text("II*\0") + filler(20), PictureFormat::Unknown, 0, 0},
        {"riff that is not webp", text("RIFF") + little32(20) + text("WAVEfmt ") + filler(20), PictureFormat::Unknown,
         0, 0},
        {"nothing", Bytes{}, PictureFormat::Unknown, 0, 0},
    };
}

TEST(PoolOrder, SizesAreReadFromEachFormatsHeader) {
    for (const HeaderCase& c : headerCases()) {
        const PictureHeader h = headerOf(c.bytes);
        // One side is a std::string so that the text is compared, not two pointers.
        EXPECT_EQ(nameOf(h.format), std::string(nameOf(c.format))) << c.what;
        EXPECT_EQ(h.width, c.width) << c.what;
        EXPECT_EQ(h.height, c.height) << c.what;
    }
}

// Every header cut short, at every length: never a read past the bytes
// (the sanitizers watch), and never a size the bytes did not hold.
TEST(PoolOrder, HeadersCutShortNeverGiveAWrongSize) {
    for (const HeaderCase& c : headerCases()) {
        for (std::size_t n = 0; n < c.bytes.size(); ++n) {
            // A copy of its own, not a shorter length over the whole bytes: the allocation then
            // ends at the cut, where a read too far can be noticed.
            const Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            const PictureHeader h = headerOf(cut);
            // One side is enough to count as a size, so a width given without its height fails
            // too. The format is left unchecked, since a short cut may not hold enough to tell it.
            const bool sized = h.width != 0 || h.height != 0;
            if (sized) {
                EXPECT_EQ(h.width, c.width) << c.what << ", first " << n << " bytes";
                EXPECT_EQ(h.height, c.height) << c.what << ", first " << n << " bytes";
            }
        }
    }
}

TEST(PoolOrder, ProgressiveJpegsAreToldByTheirFrameMarker) {
    // 0xC4, 0xC8 and 0xCC are left out because they do not start a frame. The progressive ones are
    // those whose low two bits are 10.
    struct Case {
        std::uint8_t marker;
        bool progressive;
    } cases[] = {{0xC0, false}, {0xC1, false}, {0xC2, true},  {0xC3, false}, {0xC5, false}, {0xC6, true},
                 {0xC7, false}, {0xC9, false}, {0xCA, true},  {0xCB, false}, {0xCD, false}, {0xCE, true},
                 {0xCF, false}};
    for (const Case& c : cases) {
        const PictureHeader h = headerOf(kStart + exif(10) + frame(c.marker, 640, 480));
        // Shows that the frame was reached; otherwise a false progressive could merely mean that
        // nothing was found.
        EXPECT_EQ(h.width, 640u) << std::hex << int(c.marker);
        EXPECT_EQ(h.progressive, c.progressive) << std::hex << int(c.marker);
    }
}

PictureHeader header(PictureFormat format, std::uint32_t w, std::uint32_t h, bool progressive = false) {
    PictureHeader result;
    result.format = format;
    result.width = w;
    result.height = h;
    result.progressive = progressive;
    return result;
}

// Pairs of pictures, the first expected to take longer than the second,
// from times measured on real pictures of each kind.
TEST(PoolOrder, CostsRankPicturesAsTheirDecodersTakeThem) {
    // Only the order within a pair is fixed, so the cost formula may change its scale freely. In
    // the first pair the PNG has 8736000 pixels against 4096000 but about a tenth of the bytes, so
    // file size alone would rank them wrongly.
    struct Case {
        const char* what;
        PictureHeader slower;
        std::uint64_t slowerBytes;
        PictureHeader faster;
        std::uint64_t fasterBytes;
    } cases[] = {
        {"a flat PNG decoded at full size before a larger JPEG file read at a reduced scale",
         header(PictureFormat::Png, 3640, 2400), 90000, header(PictureFormat::Jpeg, 2560, 1600), 880000},
        {"a progressive JPEG before a baseline one of the same size", header(PictureFormat::Jpeg, 5640, 3172, true),
         8000000, header(PictureFormat::Jpeg, 5640, 3172), 8000000},
        {"a WebP before a baseline JPEG of the same size", header(PictureFormat::WebP, 4096, 4096), 2000000,
         header(PictureFormat::Jpeg, 4096, 4096), 2000000},
        {"more pixels of one format", header(PictureFormat::Png, 4000, 3000), 1000, header(PictureFormat::Png, 3000, 3000),
         1000},
        {"more bytes of one format and size", header(PictureFormat::WebP, 4096, 4096), 8000000,
         header(PictureFormat::WebP, 4096, 4096), 400000},
        {"more bytes where the size is not known", header(PictureFormat::Unknown, 0, 0), 5000000,
         header(PictureFormat::Unknown, 0, 0), 4000000},
        {"a JPEG whose frame is past the bytes read, by its bytes", header(PictureFormat::Jpeg, 0, 0), 5000000,
         header(PictureFormat::Jpeg, 0, 0), 4000000},
    };
    // Strictly greater: a formula that ignores what sets a pair apart gives equal costs and fails.
    for (const Case& c : cases)
        EXPECT_GT(expectedCost(c.slower, c.slowerBytes), expectedCost(c.faster, c.fasterBytes)) << c.what;
    EXPECT_EQ(expectedCost(PictureHeader{}, 0), 0) << "an empty or unreadable file";
}

TEST(PoolOrder, CostliestFirstKeepsTheOrderOfEqualCosts) {
    // The order holds indexes into costs, not costs. For {0, 7, 0, 7, 1} the sevens at 1 and 3
    // come first, then the 1 at 4, then the zeroes at 0 and 2, equal ones by rising index.
    struct Case {
        std::vector<double> costs;
        std::vector<std::size_t> order;
    } cases[] = {
        {{}, {}},
        {{5}, {0}},
        {{1, 3, 2}, {1, 2, 0}},
        {{2, 2, 2}, {0, 1, 2}},
        {{0, 7, 0, 7, 1}, {1, 3, 4, 0, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(costliestFirst(c.costs), c.order);
}

}  // namespace

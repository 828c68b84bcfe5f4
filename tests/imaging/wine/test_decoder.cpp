// imaging::Decoder under Wine on the pictures that CMakeLists.txt makes:
// JPEG through libjpeg-turbo, WebP through libwebp, the rest and what
// those refuse through the Windows Imaging Component, every picture
// turned upright as its orientation says, and no picture refused for its
// size.  Thumbnails are compared with lossless pictures that ImageMagick
// decoded, read here through the component.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "budget.h"
#include "codecs.h"
#include "cases/squares.h"
#include "decoder.h"
#include "dng.h"
#include "file.h"
#include "jpeg.h"
#include "files.h"
#include "imaging.h"
#include "pictures.h"

using namespace imaging;

namespace {

using Bytes = std::vector<std::uint8_t>;

void putBig16(Bytes& to, unsigned v) { to.insert(to.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}); }
void putBig32(Bytes& to, std::uint32_t v) {
    putBig16(to, v >> 16);
    putBig16(to, v & 0xFFFF);
}
void putLittle32(Bytes& to, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) to.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A big-endian TIFF structure whose one IFD holds the orientation.
Bytes orientationTiff(int orientation) {
    Bytes t = {'M', 'M', 0, 42};
    putBig32(t, 8);
    putBig16(t, 1);
    putBig16(t, 274);
    putBig16(t, 3);
    putBig32(t, 1);
    putBig16(t, static_cast<unsigned>(orientation));
    putBig16(t, 0);
    putBig32(t, 0);
    return t;
}

// The JPEG with an APP1 Exif segment right after its start, as cameras write it.
Bytes jpegWithOrientation(const Bytes& jpeg, int orientation) {
    const Bytes tiff = orientationTiff(orientation);
    const unsigned length = static_cast<unsigned>(2 + 6 + tiff.size());
    // The start of image, then the segment's marker, length and name.
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                 'E', 'x', 'i', 'f', 0, 0};
    out.reserve(out.size() + tiff.size() + jpeg.size());
    out.insert(out.end(), tiff.begin(), tiff.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The PNG with an eXIf chunk after its header chunk.
Bytes pngWithOrientation(const Bytes& png, int orientation) {
    const Bytes tiff = orientationTiff(orientation);
    Bytes chunk;
    putBig32(chunk, static_cast<std::uint32_t>(tiff.size()));
    chunk.insert(chunk.end(), {'e', 'X', 'I', 'f'});
    chunk.insert(chunk.end(), tiff.begin(), tiff.end());
    putBig32(chunk, crc32(chunk.data() + 4, chunk.size() - 4));
    const std::size_t afterHeader = 8 + 8 + 13 + 4;
    Bytes out(png.begin(), png.begin() + afterHeader);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + afterHeader, png.end());
    return out;
}

// The simple WebP file (one image chunk) in the extended form, with its
// canvas header and an EXIF chunk after the image.
Bytes webpWithOrientation(const Bytes& webp, int orientation, int width, int height) {
    auto chunk = [](const char* type, const Bytes& data) {
        Bytes c(type, type + 4);
        putLittle32(c, static_cast<std::uint32_t>(data.size()));
        c.insert(c.end(), data.begin(), data.end());
        if (data.size() & 1) c.push_back(0);
        return c;
    };
    Bytes canvas = {0x08, 0, 0, 0};   // the EXIF flag
    for (int v : {width - 1, height - 1})
        canvas.insert(canvas.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v >> 16)});
    Bytes body = {'W', 'E', 'B', 'P'};
    const Bytes header = chunk("VP8X", canvas), exif = chunk("EXIF", orientationTiff(orientation));
    body.insert(body.end(), header.begin(), header.end());
    body.insert(body.end(), webp.begin() + 12, webp.end());
    body.insert(body.end(), exif.begin(), exif.end());
    Bytes out = {'R', 'I', 'F', 'F'};
    putLittle32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

class DecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    static void TearDownTestSuite() { CoUninitialize(); }

    Rendered render(const std::string& path) { return decoder_.render(path, palette_); }

    // The thumbnail's colour at column x, row y from the top.
    Rgb colourAt(const Rendered& r, int x, int y) const {
        const int entry = r.image[static_cast<std::size_t>(kSide - 1 - y) * kSide + x];
        return {palette_[3 * entry], palette_[3 * entry + 1], palette_[3 * entry + 2]};
    }

    // The average colour of a block of the thumbnail, red, green, blue.
    std::array<double, 3> blockAverage(const Rendered& r, int left, int top, int width, int height) const {
        std::array<double, 3> sum{0, 0, 0};
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                const Rgb c = colourAt(r, x, y);
                sum[0] += c.red, sum[1] += c.green, sum[2] += c.blue;
            }
        for (double& s : sum) s /= width * height;
        return sum;
    }

    // Pixels outside placement that are not the background entry.
    int backgroundSpoilt(const Rendered& r, Placement placement) const {
        int spoilt = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool inside = x >= placement.left && x < placement.left + placement.width &&
                                    y >= placement.top && y < placement.top + placement.height;
                if (!inside && r.image[static_cast<std::size_t>(kSide - 1 - y) * kSide + x] != kBackgroundIndex)
                    ++spoilt;
            }
        return spoilt;
    }

    // The quarters of upright.png in their places, the picture width x height.
    void expectUprightQuarters(const Rendered& r, int width, int height) const;

    // The size the picture at path was decoded at, and whether at a reduced scale.
    static void expectDecodedAt(const Rendered& r, Size decoded, bool reduced, const std::string& path) {
        EXPECT_EQ(r.decoded.width, decoded.width) << path;
        EXPECT_EQ(r.decoded.height, decoded.height) << path;
        EXPECT_EQ(r.scaledDecoding, reduced) << path;
    }

    Palette palette_ = libraryPalette();
    Decoder decoder_;
};

::testing::AssertionResult closeTo(const std::array<double, 3>& got, Rgb want, double tolerance) {
    const double wanted[3] = {double(want.red), double(want.green), double(want.blue)};
    for (int c = 0; c < 3; ++c)
        if (std::fabs(got[c] - wanted[c]) > tolerance)
            return ::testing::AssertionFailure() << "(" << got[0] << ", " << got[1] << ", " << got[2]
                                                 << ") is not within " << tolerance << " of (" << wanted[0] << ", "
                                                 << wanted[1] << ", " << wanted[2] << ")";
    return ::testing::AssertionSuccess();
}

// ------------------------------------------------------------ orientation

// The upright picture's quarters, as CMakeLists.txt draws them.
constexpr Rgb kTopLeft{220, 30, 30}, kTopRight{30, 50, 220}, kBottomLeft{30, 180, 60}, kBottomRight{240, 220, 40};

enum class Container { Jpeg, Png, Webp, AsMade };

struct OrientationCase {
    const char* stored;   // the picture as stored
    Container container;  // how the test writes the orientation into it
    int orientation;
};

// The thumbnail of a width x height picture of the four quarters, upright.
void DecoderTest::expectUprightQuarters(const Rendered& r, int width, int height) const {
    EXPECT_EQ(r.original.width, width);
    EXPECT_EQ(r.original.height, height);
    // 4 : 3 fits as 96 x 72, twelve rows down.
    EXPECT_EQ(backgroundSpoilt(r, {0, 12, 96, 72}), 0);
    // The middle of each quarter, away from the seams.
    EXPECT_TRUE(closeTo(blockAverage(r, 18, 22, 12, 12), kTopLeft, 24)) << "top left";
    EXPECT_TRUE(closeTo(blockAverage(r, 66, 22, 12, 12), kTopRight, 24)) << "top right";
    EXPECT_TRUE(closeTo(blockAverage(r, 18, 62, 12, 12), kBottomLeft, 24)) << "bottom left";
    EXPECT_TRUE(closeTo(blockAverage(r, 66, 62, 12, 12), kBottomRight, 24)) << "bottom right";
}

class Orientation : public DecoderTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(Orientation, TheThumbnailIsUprightWithEachCornerInPlace) {
    const OrientationCase& c = GetParam();
    const Bytes stored = readFile(c.stored);
    ASSERT_FALSE(stored.empty()) << c.stored;
    std::string path = c.stored;
    if (c.container != Container::AsMade) {
        path = "turned-" + std::to_string(c.orientation) + "-" + c.stored;
        const bool turned = c.orientation >= 5;
        writeFile(path, c.container == Container::Jpeg  ? jpegWithOrientation(stored, c.orientation)
                        : c.container == Container::Png ? pngWithOrientation(stored, c.orientation)
                                                        : webpWithOrientation(stored, c.orientation, turned ? 120 : 160,
                                                                              turned ? 160 : 120));
    }
    const Rendered r = render(path);
    ASSERT_TRUE(r.ok) << path << ": " << r.reason;
    EXPECT_EQ(r.orientation, c.orientation);
    expectUprightQuarters(r, 160, 120);
}

INSTANTIATE_TEST_SUITE_P(Decoder, Orientation, ::testing::Values(
    OrientationCase{"stored-1.jpg", Container::Jpeg, 1}, OrientationCase{"stored-2.jpg", Container::Jpeg, 2},
    OrientationCase{"stored-3.jpg", Container::Jpeg, 3}, OrientationCase{"stored-4.jpg", Container::Jpeg, 4},
    OrientationCase{"stored-5.jpg", Container::Jpeg, 5}, OrientationCase{"stored-6.jpg", Container::Jpeg, 6},
    OrientationCase{"stored-7.jpg", Container::Jpeg, 7}, OrientationCase{"stored-8.jpg", Container::Jpeg, 8},
    OrientationCase{"stored-6.png", Container::Png, 6}, OrientationCase{"stored-8.webp", Container::Webp, 8},
    OrientationCase{"stored-5.tif", Container::AsMade, 5},
    // The first frame of an animation, the other frame black.
    OrientationCase{"animated.webp", Container::AsMade, 1}));

// A HEIF picture is turned by its own rotation and mirroring, once: the
// EXIF orientation that its camera left inside is not applied on top.
class HeifOrientation : public DecoderTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeifOrientation, TheThumbnailIsUprightByTheFilesOwnTransformsAlone) {
    for (const char* extension : {".heic", ".avif"}) {
        const std::string path = "oriented-" + std::to_string(GetParam()) + extension;
        const Rendered r = render(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.reason;
        EXPECT_EQ(r.orientation, 1) << path;
        expectUprightQuarters(r, 160, 120);
    }
}

INSTANTIATE_TEST_SUITE_P(Decoder, HeifOrientation, ::testing::Range(1, 9));

TEST_F(DecoderTest, TenBitAndImageMagicksHeifAndAvifPicturesAreInTheirColours) {
    for (const char* path : {"ten-bits.heic", "ten-bits.avif", "imagemagick.avif"}) {
        const Rendered r = render(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.reason;
        expectUprightQuarters(r, 160, 120);
    }
}

// A portrait photograph from a phone: stored on its side, orientation 6.
TEST_F(DecoderTest, APortraitPhotographComesOutWithItsRedBandOnTop) {
    writeFile("portrait-6.jpg", jpegWithOrientation(readFile("portrait.jpg"), 6));
    const Rendered r = render("portrait-6.jpg");
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.original.width, 300);
    EXPECT_EQ(r.original.height, 400);
    // 300 x 400 fits as 72 x 96, twelve columns in; the band is the top fifth.
    EXPECT_EQ(backgroundSpoilt(r, {12, 0, 72, 96}), 0);
    EXPECT_TRUE(closeTo(blockAverage(r, 14, 2, 68, 14), {220, 20, 20}, 16)) << "the band";
    EXPECT_TRUE(closeTo(blockAverage(r, 14, 24, 68, 70), {235, 235, 235}, 16)) << "the rest";
}

// ------------------------------------------------------------ the decoders

struct FormCase {
    const char* picture;
    const char* reference;   // ImageMagick's own decoding of it, lossless
    bool reducedWhileDecoding;
};

class Forms : public DecoderTest, public ::testing::WithParamInterface<FormCase> {};

// Every 8 x 8 block of the thumbnail averages within a few levels of the
// reference's area under it: decoding, reduced scales, the first scans of
// a progressive file, colour conversion and area averaging all agree with
// another decoder's full-size pixels.
TEST_P(Forms, TheThumbnailAgreesWithTheAreaAverageOfAnotherDecoding) {
    const FormCase& c = GetParam();
    const Picture reference = decodePicture(c.reference);
    ASSERT_GT(reference.width, 0) << c.reference;
    const Rendered r = render(c.picture);
    ASSERT_TRUE(r.ok) << c.picture << ": " << r.reason;
    EXPECT_EQ(r.original.width, reference.width);
    EXPECT_EQ(r.original.height, reference.height);
    EXPECT_EQ(r.scaledDecoding, c.reducedWhileDecoding);
    const Size fitted = fitInside(reference.width, reference.height, kSide);
    const Placement placed = placeInSquare(fitted, kSide);
    EXPECT_EQ(backgroundSpoilt(r, placed), 0);
    double worst = 0;
    for (int by = 0; by + 8 <= fitted.height; by += 8)
        for (int bx = 0; bx + 8 <= fitted.width; bx += 8) {
            const std::array<double, 3> got = blockAverage(r, placed.left + bx, placed.top + by, 8, 8);
            const int x0 = bx * reference.width / fitted.width, x1 = (bx + 8) * reference.width / fitted.width;
            const int y0 = by * reference.height / fitted.height, y1 = (by + 8) * reference.height / fitted.height;
            double want[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const Rgb p = reference.at(x, y);
                    want[0] += p.red, want[1] += p.green, want[2] += p.blue;
                }
            for (int ch = 0; ch < 3; ++ch)
                worst = std::max(worst, std::fabs(got[ch] - want[ch] / ((x1 - x0) * (y1 - y0))));
        }
    EXPECT_LE(worst, 6.0) << c.picture << ": the largest block difference, in levels";
}

INSTANTIATE_TEST_SUITE_P(Decoder, Forms, ::testing::Values(
    FormCase{"clouds-baseline.jpg", "clouds-baseline.png", true},
    FormCase{"clouds-progressive.jpg", "clouds-progressive.png", true},
    FormCase{"clouds-large-progressive.jpg", "clouds-large-progressive.png", true},
    FormCase{"clouds-444.jpg", "clouds-444.png", true},
    FormCase{"clouds-grey.jpg", "clouds-grey.png", true},
    FormCase{"clouds-cmyk.jpg", "clouds-cmyk.png", true},
    FormCase{"clouds.webp", "clouds-webp.png", true},
    FormCase{"clouds-jxl-colour.jxl", "clouds-jxl-colour.png", false},
    FormCase{"clouds-jxl-colour-2560.jxl", "clouds-jxl-colour-2560.png", true},
    FormCase{"clouds-jxl-grey.jxl", "clouds-jxl-grey.png", false},
    FormCase{"clouds-jxl-grey-2560.jxl", "clouds-jxl-grey-2560.png", true},
    FormCase{"clouds.png", "clouds.png", false},
    FormCase{"clouds-png-palette.png", "clouds-png-palette-reference.png", false},
    FormCase{"clouds-png-grey.png", "clouds-png-grey-reference.png", false},
    FormCase{"clouds-png-grey-alpha.png", "clouds-png-grey-alpha-reference.png", false},
    FormCase{"clouds-png-16.png", "clouds-png-16-reference.png", false},
    FormCase{"clouds-png-interlaced.png", "clouds-png-interlaced-reference.png", false},
    FormCase{"clouds-png-large-interlaced.png", "clouds-png-large-interlaced-reference.png", true}));

// libpng writes a whole row's bytes into every row it is given, however
// narrow the pass it reads: a picture read from its first pass alone leaves
// the C runtime's heap whole, writing nothing beyond the rows it was given.
TEST_F(DecoderTest, AnInterlacedPngReadFromItsFirstPassWritesNothingBeyondItsRows) {
    const Rendered r = render("clouds-png-large-interlaced.png");
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_TRUE(r.scaledDecoding);
    EXPECT_TRUE(HeapValidate(reinterpret_cast<HANDLE>(_get_heap_handle()), 0, nullptr));
}

// What a JPEG claims is what libjpeg takes: each large block it asks of the
// arena is one of the coefficient arrays (or, for a progressive picture
// read as far as its first scans, the windows onto them) that arenaBlocks
// names, with libjpeg's header of under 128 bytes, and all it holds at once
// is within memoryNeeded.  The next picture of those sizes reuses the
// blocks the budget kept, and whatever they held (every scan of the
// picture, or the first ones) leaves no trace in it.
TEST_F(DecoderTest, AJpegClaimsWhatItHoldsAndReusesTheBlocksTheBudgetKept) {
    struct Case {
        const char* name;
        std::size_t arrays;       // those large enough for the arena, every scan read
        std::size_t firstScans;   // the same, the first scans read
        bool windowed;            // whether those are windows, not whole arrays
    } cases[] = {
        {"clouds-large-progressive.jpg", 3, 1, true},       // 2560 x 1920, 4:2:0: the chroma windows are small objects
        {"clouds-large-progressive-422.jpg", 3, 1, true},   // 2501 x 1877, 4:2:2: luminance columns rounded up to two
        {"clouds-progressive.jpg", 1, 1, false},            // 640 x 480: not reduced to 1/8, so every scan is read
        {"clouds-baseline.jpg", 0, 0, false},               // one scan: no array at all
    };
    MemoryBudget budget(std::uint64_t{1} << 30);
    struct Decoded {
        Scaled scaled;
        std::size_t reused = 0, made = 0;
    };
    auto decode = [&](const char* name, ProgressiveScans scans, bool throughBudget) {
        Decoded out;
        BlockArena arena;
        InputFile file(name);
        Opened opened = openJpeg(file, scans, throughBudget ? &arena : nullptr);
        if (!opened.source) {
            ADD_FAILURE() << name << ": " << opened.reason;
            return out;
        }
        const Size stored = opened.source->size();
        const Size fitted = fitInside(stored.width, stored.height, kSide);
        if (!throughBudget) {
            out.scaled = opened.source->scaleTo(fitted, kThumbnailSamples, {0, 0, 0}, StopFlag::never());
            return out;
        }
        const std::vector<std::size_t> arrays = opened.source->arenaBlocks(fitted, kThumbnailSamples);
        const std::uint64_t needed = opened.source->memoryNeeded(fitted, kThumbnailSamples);
        MemoryBudget::Claim claim(budget, needed, arrays);
        for (const MemoryBlock& block : claim.takeReused()) {
            arena.adopt(block);
            ++out.reused;
        }
        out.scaled = opened.source->scaleTo(fitted, kThumbnailSamples, {0, 0, 0}, StopFlag::never());
        opened.source.reset();
        out.made = arena.blocksMade();
        EXPECT_LE(arena.peakBytes(), needed) << name;
        std::vector<MemoryBlock> blocks = arena.surrender();
        std::vector<std::size_t> sizes;
        for (const MemoryBlock& block : blocks) sizes.push_back(block.size);
        std::vector<std::size_t> expected = arrays;
        std::sort(sizes.begin(), sizes.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sizes.size(), expected.size()) << name;
        for (std::size_t i = 0; i < std::min(sizes.size(), expected.size()); ++i) {
            EXPECT_GE(sizes[i], expected[i]) << name << ", array " << i;
            EXPECT_LT(sizes[i] - expected[i], 128u) << name << ", array " << i;
        }
        claim.endKeeping(std::move(blocks));
        return out;
    };
    for (const Case& c : cases) {
        for (ProgressiveScans scans : {ProgressiveScans::All, ProgressiveScans::FirstWhereEnough}) {
            const Decoded fresh = decode(c.name, scans, false);
            ASSERT_FALSE(fresh.scaled.rgb.empty()) << c.name << ": " << fresh.scaled.reason;
            const bool all = scans == ProgressiveScans::All;
            const std::size_t blocks = all ? c.arrays : c.firstScans;
            for (int round = 0; round < 2; ++round) {
                const Decoded kept = decode(c.name, scans, true);
                EXPECT_EQ(kept.scaled.rgb, fresh.scaled.rgb) << c.name << ", round " << round;
                // The first decoding of each picture makes its blocks (those
                // of the picture before are of other sizes, and so are the
                // windows); every later one finds them kept by the one before.
                const bool first = round == 0 && (all || c.windowed);
                EXPECT_EQ(kept.reused, first ? 0 : blocks) << c.name << ", round " << round;
                EXPECT_EQ(kept.made, first ? blocks : 0) << c.name << ", round " << round;
            }
        }
    }
    EXPECT_EQ(budget.claimed(), 0u);
}

// A progressive picture read only as far as its first scans keeps outside
// libjpeg's small windows only what those scans hold, which for the
// luminance is its DC coefficients and for the chroma, here, every one
// (each in its place, or its pixels would differ): its claim is a small
// part of the whole arrays', and its pixels are those of a baseline picture
// of the same coefficients, decoded at 1/8, where the luminance needs its
// DC coefficients alone; so are those of every scan read into whole arrays.
TEST_F(DecoderTest, FirstScansKeptCompactlyGiveTheBaselinePicturesPixels) {
    auto decode = [](const char* name, ProgressiveScans scans, std::uint64_t* needed) {
        Scaled scaled;
        InputFile file(name);
        Opened opened = openJpeg(file, scans);
        if (!opened.source) {
            scaled.reason = opened.reason;
            return scaled;
        }
        const Size stored = opened.source->size();
        const Size fitted = fitInside(stored.width, stored.height, kSide);
        if (needed) *needed = opened.source->memoryNeeded(fitted, kThumbnailSamples);
        return opened.source->scaleTo(fitted, kThumbnailSamples, {0, 0, 0}, StopFlag::never());
    };
    const Scaled baseline = decode("clouds-large-baseline.jpg", ProgressiveScans::FirstWhereEnough, nullptr);
    ASSERT_FALSE(baseline.rgb.empty()) << baseline.reason;
    ASSERT_TRUE(baseline.reduced);
    EXPECT_EQ(baseline.decoded.width, 320);
    std::uint64_t firstScansNeed = 0, everyScanNeeds = 0;
    const Scaled firstScans = decode("clouds-large-chroma-first.jpg", ProgressiveScans::FirstWhereEnough, &firstScansNeed);
    const Scaled everyScan = decode("clouds-large-chroma-first.jpg", ProgressiveScans::All, &everyScanNeeds);
    ASSERT_FALSE(firstScans.rgb.empty()) << firstScans.reason;
    ASSERT_FALSE(everyScan.rgb.empty()) << everyScan.reason;
    EXPECT_EQ(firstScans.rgb, baseline.rgb);
    EXPECT_EQ(everyScan.rgb, baseline.rgb);
    // 2560 x 1920 in 4:2:0: 14.7 MB of coefficients, every scan read.
    EXPECT_GT(everyScanNeeds, std::uint64_t{14} << 20);
    EXPECT_LT(firstScansNeed, everyScanNeeds / 8);
}

TEST_F(DecoderTest, TransparentPixelsShowTheBackground) {
    for (const char* picture : {"half-clear.webp", "half-clear-palette.png", "half-clear.jxl"}) {
        const Rendered r = render(picture);
        ASSERT_TRUE(r.ok) << picture << ": " << r.reason;
        // 200 x 100 fits as 96 x 48: the left half red, the right half clear.
        EXPECT_EQ(backgroundSpoilt(r, {0, 24, 48, 48}), 0) << picture;
        EXPECT_TRUE(closeTo(blockAverage(r, 4, 28, 40, 40), {220, 30, 30}, 12)) << picture;
    }
}

// A file that the bundled decoder of its extension refuses goes to the
// component, which decodes it as it would under its own extension.
TEST_F(DecoderTest, APictureTheBundledDecoderRefusesIsDecodedByTheComponent) {
    const Bytes png = readFile("clouds.png");
    writeFile("really-a-png.jpg", png);
    writeFile("really-a-png.webp", png);
    const Rendered asPng = render("clouds.png");
    ASSERT_TRUE(asPng.ok) << asPng.reason;
    for (const char* path : {"really-a-png.jpg", "really-a-png.webp"}) {
        const Rendered r = render(path);
        ASSERT_TRUE(r.ok) << path << ": " << r.reason;
        EXPECT_TRUE(r.image == asPng.image) << path;
    }
}

namespace {

// A picture file cut short: its first num/den part, or its first count bytes.
Bytes cutShort(const char* path, std::size_t num, std::size_t den) {
    Bytes bytes = readFile(path);
    bytes.resize(bytes.size() * num / den);
    return bytes;
}

Bytes firstBytes(const char* path, std::size_t count) {
    Bytes bytes = readFile(path);
    bytes.resize(count);
    return bytes;
}

}  // namespace

TEST_F(DecoderTest, DamagedFilesAreRefusedSayingSo) {
    const Bytes jpeg = readFile("clouds-baseline.jpg");
    ASSERT_GT(jpeg.size(), 1000u);
    struct Case {
        const char* path;
        Bytes bytes;
        const char* reason;   // a part of it
    } cases[] = {
        {"cut-in-its-data.jpg", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 3 / 5)),
         "damaged or incomplete"},
        {"cut-in-its-header.jpg", Bytes(jpeg.begin(), jpeg.begin() + 120), "damaged"},
        {"text.jpg", Bytes(40, 'x'), "not in a picture format"},
        {"cut-in-its-data.png", cutShort("clouds.png", 3, 5), "damaged or incomplete"},
        // A byte of the image data changed: its chunk's checksum no longer matches.
        {"bad-checksum.png", [] {
             Bytes p = readFile("clouds.png");
             const std::size_t data = std::search(p.begin(), p.end(), std::begin("IDAT"), std::end("IDAT") - 1) - p.begin();
             p[data + 4 + 100] ^= 0x20;
             return p;
         }(), "damaged or incomplete"},
        {"cut-in-its-header.png", firstBytes("clouds.png", 20), "damaged or incomplete"},
        {"cut.webp", cutShort("clouds.webp", 1, 2), "damaged or incomplete"},
        {"cut.heic", cutShort("no-thumbnail.heic", 2, 3), "damaged or incomplete (it ends before its picture does)"},
        // The item locations overwritten: the picture's data is nowhere.
        {"damaged.heic", [] {
             Bytes h = readFile("no-thumbnail.heic");
             const std::size_t iloc = std::search(h.begin(), h.end(), std::begin("iloc"), std::end("iloc") - 1) - h.begin();
             for (std::size_t i = iloc + 8; i < iloc + 40 && i < h.size(); ++i) h[i] = 0xEE;
             return h;
         }(), "damaged HEIF data"},
        {"text.heic", Bytes(40, 'x'), "not in a picture format"},
        {"cut.jxl", cutShort("lossless-1600.jxl", 2, 3), "damaged or incomplete (it ends before its picture does)"},
        // The picture's header and its frame's overwritten.
        {"damaged.jxl", [] {
             Bytes j = readFile("vardct-1600.jxl");
             for (std::size_t i = 20; i < 60 && i < j.size(); ++i) j[i] = static_cast<std::uint8_t>(i * 37);
             return j;
         }(), "damaged JPEG XL data"},
        {"text.jxl", Bytes(40, 'x'), "not in a picture format"},
        {"cut.avif", cutShort("ten-bits.avif", 2, 3), "damaged or incomplete (it ends before its picture does)"},
        // The AV1 data overwritten.
        {"damaged.avif", [] {
             Bytes a = readFile("imagemagick.avif");
             const std::size_t mdat = std::search(a.begin(), a.end(), std::begin("mdat"), std::end("mdat") - 1) - a.begin();
             for (std::size_t i = mdat + 4; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(i * 37);
             return a;
         }(), "damaged AVIF data"},
        // The first frame's image data overwritten, its chunk headers kept.
        {"damaged-animated.webp", [] {
             Bytes w = readFile("animated.webp");
             const std::size_t frame = std::search(w.begin(), w.end(), std::begin("ANMF"), std::end("ANMF") - 1) - w.begin();
             for (std::size_t i = frame + 8 + 16 + 8 + 5; i < frame + 8 + 16 + 8 + 40 && i < w.size(); ++i) w[i] = 0x55;
             return w;
         }(), "damaged WebP data"},
    };
    for (const Case& c : cases) {
        writeFile(c.path, c.bytes);
        const Rendered r = render(c.path);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.path << ": " << r.reason;
    }
    EXPECT_EQ(render("no-such-picture.jpg").reason, "no such file");
}

// An animation cut short anywhere after its header is refused as such,
// even where every frame before the cut is whole.  (ImageMagick leaves a
// few bytes of its own after the RIFF file, which readers ignore.)
TEST_F(DecoderTest, AnAnimationCutShortIsRefusedSayingSo) {
    const Bytes animation = readFile("animated.webp");
    ASSERT_GT(animation.size(), 100u);
    const std::size_t riffEnd = 8 + (animation[4] | animation[5] << 8 | animation[6] << 16 | animation[7] << 24);
    ASSERT_LE(riffEnd, animation.size());
    for (std::size_t length = 40; length < riffEnd; length += 3) {
        writeFile("cut-animated.webp", Bytes(animation.begin(), animation.begin() + static_cast<std::ptrdiff_t>(length)));
        const Rendered r = render("cut-animated.webp");
        EXPECT_FALSE(r.ok) << length;
        EXPECT_NE(r.reason.find("damaged or incomplete"), std::string::npos) << length << ": " << r.reason;
    }
}

// ------------------------------------------------------------ shown whole

// The colour of a fitted picture's pixel at x, y from the top.
Rgb fittedAt(const Fitted& f, int x, int y) {
    const std::uint8_t* at = &f.rgb[(static_cast<std::size_t>(y) * f.size.width + x) * 3];
    return {at[0], at[1], at[2]};
}

// The average colour of a block of a fitted picture.
std::array<double, 3> fittedAverage(const Fitted& f, int left, int top, int width, int height) {
    std::array<double, 3> sum{0, 0, 0};
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const Rgb c = fittedAt(f, x, y);
            sum[0] += c.red, sum[1] += c.green, sum[2] += c.blue;
        }
    for (double& v : sum) v /= width * height;
    return sum;
}

struct FittedCase {
    const char* picture;
    int orientation;       // written into the JPEG by the test; 0 leaves the file as made
    Size box;
    Size original, size;   // upright
    bool scaledDecoding;
    bool quarters;         // the four colours of upright.png, each in its corner
};

class ShownWhole : public DecoderTest, public ::testing::WithParamInterface<FittedCase> {};

// decodeFitted turns the picture upright and fits it into the box without
// enlarging it, from the smallest scale that still covers the box.
TEST_P(ShownWhole, ThePictureIsUprightAndFittedIntoTheBox) {
    const FittedCase& c = GetParam();
    std::string path = c.picture;
    if (c.orientation) {
        path = "whole-" + std::to_string(c.orientation) + "-" + path;
        writeFile(path, jpegWithOrientation(readFile(c.picture), c.orientation));
    }
    const Fitted f = decoder_.decodeFitted(path, c.box, {255, 255, 255});
    ASSERT_TRUE(f.ok) << path << ": " << f.reason;
    EXPECT_EQ(f.original.width, c.original.width) << path;
    EXPECT_EQ(f.original.height, c.original.height) << path;
    ASSERT_EQ(f.size.width, c.size.width) << path;
    ASSERT_EQ(f.size.height, c.size.height) << path;
    ASSERT_EQ(f.rgb.size(), static_cast<std::size_t>(f.size.width) * f.size.height * 3) << path;
    EXPECT_EQ(f.scaledDecoding, c.scaledDecoding) << path;
    if (c.quarters) {
        // The middle of each quarter, a quarter of its size.
        const int w = f.size.width, h = f.size.height, bw = std::max(1, w / 8), bh = std::max(1, h / 8);
        EXPECT_TRUE(closeTo(fittedAverage(f, w / 4 - bw / 2, h / 4 - bh / 2, bw, bh), kTopLeft, 12)) << path;
        EXPECT_TRUE(closeTo(fittedAverage(f, 3 * w / 4 - bw / 2, h / 4 - bh / 2, bw, bh), kTopRight, 12)) << path;
        EXPECT_TRUE(closeTo(fittedAverage(f, w / 4 - bw / 2, 3 * h / 4 - bh / 2, bw, bh), kBottomLeft, 12)) << path;
        EXPECT_TRUE(closeTo(fittedAverage(f, 3 * w / 4 - bw / 2, 3 * h / 4 - bh / 2, bw, bh), kBottomRight, 12)) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Decoder, ShownWhole, ::testing::Values(
    // Smaller than the box: at full size, upright.
    FittedCase{"stored-6.jpg", 6, {1000, 1000}, {160, 120}, {160, 120}, false, true},
    FittedCase{"stored-3.jpg", 3, {1000, 1000}, {160, 120}, {160, 120}, false, true},
    FittedCase{"stored-8.webp", 0, {1000, 1000}, {120, 160}, {120, 160}, false, false},
    FittedCase{"upright.png", 0, {160, 120}, {160, 120}, {160, 120}, false, true},
    // Larger: scaled, the bundled decoders reducing as they decode.
    FittedCase{"stored-8.jpg", 8, {80, 80}, {160, 120}, {80, 60}, true, true},
    FittedCase{"upright.png", 0, {40, 200}, {160, 120}, {40, 30}, false, true},
    FittedCase{"clouds.webp", 0, {320, 320}, {640, 480}, {320, 240}, true, false},
    FittedCase{"portrait.jpg", 6, {150, 150}, {300, 400}, {113, 150}, true, false},
    // 12000 x 9000 at 1/8 covers 1280 x 960; at 1/4 only 2000 x 1500 does.
    FittedCase{"large.jpg", 0, {1280, 1024}, {12000, 9000}, {1280, 960}, true, false},
    FittedCase{"large.jpg", 0, {2000, 2000}, {12000, 9000}, {2000, 1500}, true, false},
    // Through the component, a strip at a time.
    FittedCase{"huge.png", 0, {1000, 700}, {20000, 20000}, {700, 700}, false, false}));

// The portrait photograph shown whole: its red band on top, the rest light.
TEST_F(DecoderTest, APortraitPhotographShownWholeHasItsRedBandOnTop) {
    writeFile("portrait-whole.jpg", jpegWithOrientation(readFile("portrait.jpg"), 6));
    const Fitted f = decoder_.decodeFitted("portrait-whole.jpg", {600, 600}, {255, 255, 255});
    ASSERT_TRUE(f.ok) << f.reason;
    ASSERT_EQ(f.size.width, 300);
    ASSERT_EQ(f.size.height, 400);
    EXPECT_TRUE(closeTo(fittedAverage(f, 10, 10, 280, 60), {220, 20, 20}, 6)) << "the band";
    EXPECT_TRUE(closeTo(fittedAverage(f, 10, 100, 280, 290), {235, 235, 235}, 6)) << "the rest";
}

// A JPEG file cut short in its data is shown as far as it decoded, saying
// why it is not all there; its thumbnail is still refused, as glim make
// and the browser's grid refuse it.
TEST_F(DecoderTest, AJpegCutShortIsShownAsFarAsItDecodedButGetsNoThumbnail) {
    const Bytes jpeg = readFile("stored-1.jpg");
    writeFile("cut-in-half.jpg", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)));
    const Fitted f = decoder_.decodeFitted("cut-in-half.jpg", {1000, 1000}, {255, 255, 255});
    ASSERT_TRUE(f.ok) << f.reason;
    EXPECT_EQ(f.incomplete, "the file is damaged or incomplete (it ends before its picture does)");
    ASSERT_EQ(f.size.width, 160);
    ASSERT_EQ(f.size.height, 120);
    EXPECT_TRUE(closeTo(fittedAverage(f, 10, 5, 60, 15), kTopLeft, 12)) << "decoded, top left";
    EXPECT_TRUE(closeTo(fittedAverage(f, 90, 5, 60, 15), kTopRight, 12)) << "decoded, top right";
    EXPECT_TRUE(closeTo(fittedAverage(f, 0, 112, 160, 8), {128, 128, 128}, 2)) << "after the cut: libjpeg's grey";

    const Rendered r = render("cut-in-half.jpg");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, f.incomplete);
    // A whole file is all there.
    EXPECT_EQ(decoder_.decodeFitted("stored-1.jpg", {1000, 1000}, {255, 255, 255}).incomplete, "");
}

// Transparent pixels are composed over the background asked for.
TEST_F(DecoderTest, APictureShownWholeIsComposedOverTheBackgroundAskedFor) {
    const Fitted f = decoder_.decodeFitted("half-clear.webp", {1000, 1000}, {10, 200, 90});
    ASSERT_TRUE(f.ok) << f.reason;
    ASSERT_EQ(f.size.width, 200);
    EXPECT_TRUE(closeTo(fittedAverage(f, 10, 10, 80, 80), {220, 30, 30}, 0)) << "opaque";
    EXPECT_TRUE(closeTo(fittedAverage(f, 110, 10, 80, 80), {10, 200, 90}, 0)) << "transparent";
}

// The file's own thumbnail image is decoded where it covers twice the
// fitted size (twice 96 x 72 here), the primary image otherwise; the size
// decoded tells which.
TEST_F(DecoderTest, AHeifThumbnailImageIsTakenWhereItCoversTwiceTheFittedSize) {
    const struct {
        const char* path;
        Size decoded;
        bool reduced;
    } cases[] = {
        {"thumbnail-320.heic", {320, 240}, true},
        {"thumbnail-160.heic", {1600, 1200}, false},
        {"no-thumbnail.heic", {1600, 1200}, false},
    };
    for (const auto& c : cases) {
        const Rendered r = render(c.path);
        ASSERT_TRUE(r.ok) << c.path << ": " << r.reason;
        expectDecodedAt(r, c.decoded, c.reduced, c.path);
        expectUprightQuarters(r, 1600, 1200);
    }
    // Shown whole in a box the thumbnail does not cover, the primary image.
    const Fitted whole = decoder_.decodeFitted("thumbnail-320.heic", {800, 800}, {255, 255, 255});
    ASSERT_TRUE(whole.ok) << whole.reason;
    EXPECT_EQ(whole.decoded.width, 1600);
    EXPECT_EQ(whole.size.width, 800);
    EXPECT_EQ(whole.size.height, 600);
    EXPECT_TRUE(closeTo(fittedAverage(whole, 150, 100, 100, 100), kTopLeft, 12));
    EXPECT_TRUE(closeTo(fittedAverage(whole, 550, 400, 100, 100), kBottomRight, 12));
}

// ------------------------------------------------------------ JPEG XL

// A JPEG XL picture is turned upright by its own orientation, once: the
// renderer turns it, libjxl is asked not to.
class JxlOrientation : public DecoderTest, public ::testing::WithParamInterface<int> {};

TEST_P(JxlOrientation, TheThumbnailIsUprightByThePicturesOwnOrientation) {
    const std::string path = "oriented-" + std::to_string(GetParam()) + ".jxl";
    const Rendered r = render(path);
    ASSERT_TRUE(r.ok) << path << ": " << r.reason;
    EXPECT_EQ(r.orientation, GetParam()) << path;
    expectUprightQuarters(r, 160, 120);
}

INSTANTIATE_TEST_SUITE_P(Decoder, JxlOrientation, ::testing::Range(1, 9));

// A VarDCT picture whose DC (1/8 scale) covers twice the fitted size is
// decoded to its DC alone; any other, whole.  The size decoded tells which.
TEST_F(DecoderTest, AJpegXlPictureIsDecodedAtItsDcWhereThatCoversTwiceTheFittedSize) {
    const struct {
        const char* path;
        Size original, decoded;
        bool reduced;
    } cases[] = {
        {"vardct-1600.jxl", {1600, 1200}, {200, 150}, true},
        {"progressive-1600.jxl", {1600, 1200}, {200, 150}, true},
        {"transcoded-1600.jxl", {1600, 1200}, {200, 150}, true},
        {"lossless-1600.jxl", {1600, 1200}, {1600, 1200}, false},
        {"small.jxl", {160, 120}, {160, 120}, false},
        // Of an animation, the first frame; the second is black.
        {"animated.jxl", {160, 120}, {160, 120}, false},
    };
    for (const auto& c : cases) {
        const Rendered r = render(c.path);
        ASSERT_TRUE(r.ok) << c.path << ": " << r.reason;
        expectDecodedAt(r, c.decoded, c.reduced, c.path);
        EXPECT_EQ(r.orientation, 1) << c.path;
        expectUprightQuarters(r, c.original.width, c.original.height);
    }
    // Shown whole in a box that the DC does not cover, every pixel.
    const Fitted whole = decoder_.decodeFitted("vardct-1600.jxl", {800, 800}, {255, 255, 255});
    ASSERT_TRUE(whole.ok) << whole.reason;
    EXPECT_EQ(whole.decoded.width, 1600);
    EXPECT_FALSE(whole.scaledDecoding);
    EXPECT_EQ(whole.size.width, 800);
    EXPECT_EQ(whole.size.height, 600);
    EXPECT_TRUE(closeTo(fittedAverage(whole, 150, 100, 100, 100), kTopLeft, 12));
    EXPECT_TRUE(closeTo(fittedAverage(whole, 550, 100, 100, 100), kTopRight, 12));
    EXPECT_TRUE(closeTo(fittedAverage(whole, 150, 400, 100, 100), kBottomLeft, 12));
    EXPECT_TRUE(closeTo(fittedAverage(whole, 550, 400, 100, 100), kBottomRight, 12));
}

// ------------------------------------------------------------ camera raw

// The upright quarters' colour at x, y of a width x height picture.
Rgb quarterAt(int x, int y, int width, int height) {
    const bool right = x >= width / 2, bottom = y >= height / 2;
    return bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
}

// Where the stored pixel x, y of a picture stored as orientation 1 or 6
// says lies upright (6: stored a quarter turn anticlockwise, so that
// turning it clockwise makes it upright).
void uprightOf(int orientation, int x, int y, Size stored, int& ux, int& uy) {
    if (orientation == 6) {
        ux = stored.height - 1 - y;
        uy = x;
    } else {
        ux = x;
        uy = y;
    }
}

// A DNG file of the quarters as stored for the orientation, their colours
// in linear sRGB behind the colour filter, with a JPEG or bitmap preview
// or none.
struct Dng {
    Size sensor;                 // as stored
    int orientation = 1;         // 1 or 6
    Bytes previewJpeg;           // a JPEG preview, or
    Size previewBitmap{0, 0};    // a bitmap preview of this size, as stored
};

// The quarters' colour at the stored pixel x, y of a picture stored as
// orientation says.
Rgb storedQuarterAt(int orientation, int x, int y, Size stored) {
    int ux, uy;
    uprightOf(orientation, x, y, stored, ux, uy);
    const Size upright = orientation == 6 ? Size{stored.height, stored.width} : stored;
    return quarterAt(ux, uy, upright.width, upright.height);
}

Bytes dngFile(const Dng& d) {
    dng::Contents contents{d.sensor, d.orientation,
                           dng::photositesOf(d.sensor, [&](int x, int y) { return storedQuarterAt(d.orientation, x, y, d.sensor); }),
                           d.previewJpeg, d.previewBitmap, {}};
    for (int y = 0; y < d.previewBitmap.height; ++y)
        for (int x = 0; x < d.previewBitmap.width; ++x) {
            const Rgb c = storedQuarterAt(d.orientation, x, y, d.previewBitmap);
            contents.previewPixels.insert(contents.previewPixels.end(), {c.red, c.green, c.blue});
        }
    return dng::file(contents);
}

struct RawCase {
    const char* name;
    Dng dng;
    Size decoded;        // what the decoder hands over, as stored
    bool reduced;
    double tolerance;    // of each quarter's colour
};

class CameraRaw : public DecoderTest, public ::testing::WithParamInterface<RawCase> {};

// The preview where it covers twice the fitted size, else the sensor's
// data at half size where that does, else whole; upright by the file's
// own orientation; each quarter in its colour.
TEST_P(CameraRaw, TheThumbnailComesFromThePreviewOrTheSensorAndIsUpright) {
    const RawCase& c = GetParam();
    Dng dng = c.dng;
    const std::string path = std::string(c.name) + ".dng";
    writeFile(path, dngFile(dng));
    const Rendered r = render(path);
    ASSERT_TRUE(r.ok) << path << ": " << r.reason;
    EXPECT_EQ(r.orientation, dng.orientation) << path;
    expectDecodedAt(r, c.decoded, c.reduced, path);
    const Size upright = orientedSize(dng.sensor, dng.orientation);
    EXPECT_EQ(r.original.width, upright.width) << path;
    EXPECT_EQ(r.original.height, upright.height) << path;
    EXPECT_EQ(backgroundSpoilt(r, {0, 12, 96, 72}), 0) << path;
    EXPECT_TRUE(closeTo(blockAverage(r, 18, 22, 12, 12), kTopLeft, c.tolerance)) << path << ": top left";
    EXPECT_TRUE(closeTo(blockAverage(r, 66, 22, 12, 12), kTopRight, c.tolerance)) << path << ": top right";
    EXPECT_TRUE(closeTo(blockAverage(r, 18, 62, 12, 12), kBottomLeft, c.tolerance)) << path << ": bottom left";
    EXPECT_TRUE(closeTo(blockAverage(r, 66, 62, 12, 12), kBottomRight, c.tolerance)) << path << ": bottom right";
}

INSTANTIATE_TEST_SUITE_P(Decoder, CameraRaw, ::testing::Values(
    RawCase{"jpeg-preview", Dng{{640, 480}, 1, readFile("preview-320.jpg"), {0, 0}}, {320, 240}, true, 24},
    RawCase{"jpeg-preview-turned", Dng{{480, 640}, 6, readFile("preview-320-6.jpg"), {0, 0}}, {240, 320}, true, 24},
    RawCase{"bitmap-preview", Dng{{640, 480}, 1, {}, {320, 240}}, {320, 240}, true, 24},
    // The preview is too small: the sensor's data, at half size.
    RawCase{"small-preview", Dng{{640, 480}, 1, readFile("stored-1.jpg"), {0, 0}}, {320, 240}, true, 40},
    RawCase{"half-size-turned", Dng{{480, 640}, 6, {}, {0, 0}}, {240, 320}, true, 40},
    // Half of it would not cover twice 96 x 72: whole.
    RawCase{"whole", Dng{{256, 192}, 1, {}, {0, 0}}, {256, 192}, false, 40}));

TEST_F(DecoderTest, DamagedCameraRawFilesAreRefusedSayingSo) {
    const Bytes dng = dngFile(Dng{{256, 192}, 1, {}, {0, 0}});
    struct Case {
        const char* path;
        Bytes bytes;
        const char* reason;   // a part of it
    } cases[] = {
        {"cut.dng", Bytes(dng.begin(), dng.begin() + static_cast<std::ptrdiff_t>(dng.size() * 2 / 3)),
         "damaged or incomplete (it ends before its picture does)"},
        {"text.dng", Bytes(400, 'x'), "not in a picture format"},
        {"text.cr2", Bytes(400, 'x'), "not in a picture format"},
    };
    for (const Case& c : cases) {
        writeFile(c.path, c.bytes);
        const Rendered r = render(c.path);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.path << ": " << r.reason;
    }
}

// ------------------------------------------------------------ size

// No picture is refused for its size: a 108-megapixel JPEG decodes at 1/8,
// the same as a HEIC whole, a 48-megapixel JPEG XL picture at its DC, a
// 60-megapixel camera raw file at half size, a 400-megapixel PNG through
// the component in strips, even with a budget smaller than each one's
// needs (such a claim waits to be alone).
TEST_F(DecoderTest, PicturesOfAnySizeAreMadeNotRefused) {
    MemoryBudget tiny(1);
    Decoder decoder(tiny);
    const Rendered large = decoder.render("large.jpg", palette_);
    ASSERT_TRUE(large.ok) << large.reason;
    EXPECT_EQ(large.original.width, 12000);
    EXPECT_EQ(large.original.height, 9000);
    EXPECT_TRUE(large.scaledDecoding);
    // The gradient runs from red at the top to blue at the bottom; 12000 x
    // 9000 fits as 96 x 72, twelve rows down.
    const std::array<double, 3> top = blockAverage(large, 20, 12, 56, 6), bottom = blockAverage(large, 20, 78, 56, 6);
    EXPECT_GT(top[0], top[2] + 100);
    EXPECT_GT(bottom[2], bottom[0] + 100);

    // A 48-megapixel JPEG XL picture at its DC, 1000 x 750.
    const Rendered jxl = decoder.render("large.jxl", palette_);
    ASSERT_TRUE(jxl.ok) << jxl.reason;
    EXPECT_EQ(jxl.original.width, 8000);
    EXPECT_EQ(jxl.original.height, 6000);
    EXPECT_TRUE(jxl.scaledDecoding);
    EXPECT_EQ(jxl.decoded.width, 1000);
    EXPECT_EQ(jxl.decoded.height, 750);
    const std::array<double, 3> jxlTop = blockAverage(jxl, 20, 12, 56, 6), jxlBottom = blockAverage(jxl, 20, 78, 56, 6);
    EXPECT_GT(jxlTop[0], jxlTop[2] + 100);
    EXPECT_GT(jxlBottom[2], jxlBottom[0] + 100);

    const Rendered heif = decoder.render("large.heic", palette_);
    ASSERT_TRUE(heif.ok) << heif.reason;
    EXPECT_EQ(heif.original.width, 12000);
    EXPECT_EQ(heif.original.height, 9000);
    const std::array<double, 3> heifTop = blockAverage(heif, 20, 12, 56, 6), heifBottom = blockAverage(heif, 20, 78, 56, 6);
    EXPECT_GT(heifTop[0], heifTop[2] + 100);
    EXPECT_GT(heifBottom[2], heifBottom[0] + 100);

    // 60 megapixels of a camera's sensor, without a preview: at half size.
    writeFile("large.dng", dngFile(Dng{{9504, 6336}, 1, {}, {0, 0}}));
    const Rendered raw = decoder.render("large.dng", palette_);
    ASSERT_TRUE(raw.ok) << raw.reason;
    EXPECT_EQ(raw.decoded.width, 4752);
    EXPECT_TRUE(closeTo(blockAverage(raw, 18, 22, 12, 12), kTopLeft, 40));
    EXPECT_TRUE(closeTo(blockAverage(raw, 66, 62, 12, 12), kBottomRight, 40));

    const Rendered huge = decoder.render("huge.png", palette_);
    ASSERT_TRUE(huge.ok) << huge.reason;
    EXPECT_EQ(huge.original.width, 20000);
    EXPECT_EQ(huge.original.height, 20000);
    EXPECT_TRUE(closeTo(blockAverage(huge, 0, 0, 96, 96), {0, 0, 0}, 0));
    EXPECT_EQ(tiny.claimed(), 0u);
}

// The decoders' extensions read from their registration are those that the
// component's own enumeration of its decoders gives.
TEST(Codecs, TheRegisteredDecodersAreTheOnesTheComponentEnumerates) {
    const std::vector<std::string> components = enumeratedDecoderExtensions();
    const std::set<std::string> enumerated(components.begin(), components.end());
    const std::vector<std::string> listed = installedDecoderExtensions();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), enumerated);
    for (const char* extension : {".BMP", ".GIF", ".ICO", ".TIFF", ".DDS"})
        EXPECT_EQ(enumerated.count(extension), 1u) << extension;
}

}  // namespace

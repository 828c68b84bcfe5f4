// What decoding decides before and after the pixels: the facts a picture
// file's header gives, the scale a reducing decoder is asked for, the
// orientation applied to the scaled image, and the memory the decoding
// threads share.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "arena.h"
#include "budget.h"
#include "facts.h"
#include "imaging.h"

using namespace imaging;

namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }
void append(Bytes& to, const std::string& text) { to.insert(to.end(), text.begin(), text.end()); }
Bytes big16(unsigned v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
Bytes big32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}
Bytes little16(unsigned v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
Bytes little32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// A TIFF structure with one IFD of SHORT entries (tag, value), in either
// byte order, its IFD at ifdOffset.
Bytes tiff(bool little, const std::vector<std::pair<unsigned, unsigned>>& entries, std::uint32_t ifdOffset = 8) {
    auto u16 = [little](unsigned v) { return little ? little16(v) : big16(v); };
    auto u32 = [little](std::uint32_t v) { return little ? little32(v) : big32(v); };
    Bytes t;
    append(t, little ? std::string("II") : std::string("MM"));
    append(t, u16(42));
    append(t, u32(ifdOffset));
    t.resize(ifdOffset, 0);
    append(t, u16(static_cast<unsigned>(entries.size())));
    for (const auto& e : entries) {
        append(t, u16(e.first));
        append(t, u16(3));
        append(t, u32(1));
        append(t, u16(e.second));
        append(t, u16(0));
    }
    append(t, u32(0));
    return t;
}

Bytes jpegWithExif(const Bytes& exifBody, unsigned width, unsigned height) {
    Bytes f = {0xFF, 0xD8};
    append(f, Bytes{0xFF, 0xE0});   // a JFIF segment first, as cameras write it
    append(f, big16(16));
    append(f, std::string("JFIF"));
    f.resize(f.size() + 10, 0);
    if (!exifBody.empty()) {
        append(f, Bytes{0xFF, 0xE1});
        append(f, big16(static_cast<unsigned>(exifBody.size() + 2)));
        append(f, exifBody);
    }
    append(f, Bytes{0xFF, 0xC2});   // progressive frame header
    append(f, big16(17));
    f.push_back(8);
    append(f, big16(height));
    append(f, big16(width));
    f.push_back(3);
    f.resize(f.size() + 9, 1);
    append(f, Bytes{0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
    return f;
}

Bytes exif(const Bytes& tiffBlock) {
    Bytes e;
    append(e, std::string("Exif", 4));
    e.push_back(0);
    e.push_back(0);
    append(e, tiffBlock);
    return e;
}

Bytes pngChunk(const std::string& type, const Bytes& data) {
    Bytes c = big32(static_cast<std::uint32_t>(data.size()));
    append(c, type);
    append(c, data);
    append(c, big32(0));   // the CRC, which the facts do not check
    return c;
}

Bytes png(unsigned width, unsigned height, int depth, int colourType, const Bytes& exifChunk, bool exifAfterData) {
    Bytes f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header = big32(width);
    append(header, big32(height));
    append(header, Bytes{static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
    append(f, pngChunk("IHDR", header));
    if (!exifChunk.empty() && !exifAfterData) append(f, pngChunk("eXIf", exifChunk));
    append(f, pngChunk("IDAT", Bytes(300, 7)));
    if (!exifChunk.empty() && exifAfterData) append(f, pngChunk("eXIf", exifChunk));
    append(f, pngChunk("IEND", {}));
    return f;
}

Bytes riffChunk(const std::string& type, const Bytes& data) {
    Bytes c;
    append(c, type);
    append(c, little32(static_cast<std::uint32_t>(data.size())));
    append(c, data);
    if (data.size() & 1) c.push_back(0);
    return c;
}

Bytes webp(const std::vector<Bytes>& chunks) {
    Bytes body;
    append(body, std::string("WEBP"));
    for (const Bytes& c : chunks) append(body, c);
    Bytes f;
    append(f, std::string("RIFF"));
    append(f, little32(static_cast<std::uint32_t>(body.size())));
    append(f, body);
    return f;
}

Bytes vp8x(unsigned width, unsigned height) {
    Bytes d = {0x08, 0, 0, 0};   // the EXIF flag
    for (unsigned v : {width - 1, height - 1})
        append(d, Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16)});
    return riffChunk("VP8X", d);
}

Bytes vp8(unsigned width, unsigned height) {
    Bytes d = {0x50, 0x02, 0x00, 0x9D, 0x01, 0x2A};
    append(d, little16(width));
    append(d, little16(height));
    d.resize(40, 0);
    return riffChunk("VP8 ", d);
}

Bytes vp8l(unsigned width, unsigned height) {
    Bytes d = {0x2F};
    append(d, little32((width - 1) | (height - 1) << 14));
    d.resize(30, 0);
    return riffChunk("VP8L", d);
}

Bytes bmp(std::int32_t width, std::int32_t height) {
    Bytes f = {'B', 'M'};
    f.resize(14, 0);
    append(f, little32(40));
    append(f, little32(static_cast<std::uint32_t>(width)));
    append(f, little32(static_cast<std::uint32_t>(height)));
    f.resize(60, 0);
    return f;
}

Bytes gif(unsigned width, unsigned height) {
    Bytes f;
    append(f, std::string("GIF89a"));
    append(f, little16(width));
    append(f, little16(height));
    f.resize(30, 0);
    return f;
}

TEST(Facts, FormatSizeAndOrientationFromEachContainer) {
    const Bytes turned = tiff(true, {{274, 6}}), turnedBig = tiff(false, {{0x0110, 5}, {274, 8}});
    Bytes tiffFile = tiff(false, {{256, 1200}, {257, 800}, {274, 3}}, 200);
    Bytes offsetPastBlock = exif(turned);
    offsetPastBlock[6 + 4] = 0xF0;   // the IFD offset's low byte, after "Exif\0\0"
    struct Case {
        const char* what;
        Bytes file;
        Format format;
        Size size;
        int orientation;
    } cases[] = {
        {"JPEG, little-endian Exif", jpegWithExif(exif(turned), 4000, 3000), Format::Jpeg, {4000, 3000}, 6},
        {"JPEG, big-endian Exif, the tag second", jpegWithExif(exif(turnedBig), 640, 480), Format::Jpeg, {640, 480}, 8},
        {"JPEG without Exif", jpegWithExif({}, 17, 9), Format::Jpeg, {17, 9}, 1},
        {"JPEG, orientation 9 is none", jpegWithExif(exif(tiff(true, {{274, 9}})), 10, 10), Format::Jpeg, {10, 10}, 1},
        {"JPEG, orientation 0 is none", jpegWithExif(exif(tiff(true, {{274, 0}})), 10, 10), Format::Jpeg, {10, 10}, 1},
        {"JPEG, IFD offset past the block", jpegWithExif(offsetPastBlock, 10, 10), Format::Jpeg, {10, 10}, 1},
        {"PNG, eXIf before the data", png(300, 400, 8, 2, turned, false), Format::Png, {300, 400}, 6},
        {"PNG, eXIf after the data", png(300, 400, 16, 6, turnedBig, true), Format::Png, {300, 400}, 8},
        {"PNG, eXIf with the Exif prefix", png(5, 7, 8, 0, exif(turned), false), Format::Png, {5, 7}, 6},
        {"WebP extended, EXIF chunk", webp({vp8x(1920, 1080), vp8(1920, 1080), riffChunk("EXIF", turned)}),
         Format::WebP, {1920, 1080}, 6},
        {"WebP lossy", webp({vp8(1021, 333)}), Format::WebP, {1021, 333}, 1},
        {"WebP lossless", webp({vp8l(16384, 2)}), Format::WebP, {16384, 2}, 1},
        {"TIFF", tiffFile, Format::Tiff, {1200, 800}, 3},
        {"GIF", gif(320, 200), Format::Gif, {320, 200}, 1},
        {"BMP", bmp(20000, 20000), Format::Bmp, {20000, 20000}, 1},
        {"BMP top-down", bmp(64, -32), Format::Bmp, {64, 32}, 1},
        {"text", Bytes(40, 'x'), Format::Unknown, {0, 0}, 1},
        {"nothing", Bytes{}, Format::Unknown, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        const PictureFacts facts = readPictureFacts(readFromMemory(c.file.data(), c.file.size()));
        EXPECT_EQ(facts.format, c.format) << c.what;
        EXPECT_EQ(facts.size.width, c.size.width) << c.what;
        EXPECT_EQ(facts.size.height, c.size.height) << c.what;
        EXPECT_EQ(facts.orientation, c.orientation) << c.what;
    }
}

TEST(Facts, PngBytesPerPixelFromDepthAndColourType) {
    struct Case {
        int depth, colourType, bytes;
    } cases[] = {{8, 2, 3}, {16, 6, 8}, {8, 6, 4}, {1, 0, 1}, {16, 0, 2}, {8, 3, 1}};
    for (const Case& c : cases) {
        const Bytes file = png(20000, 20000, c.depth, c.colourType, {}, false);
        EXPECT_EQ(readPictureFacts(readFromMemory(file.data(), file.size())).bytesPerPixel, c.bytes)
            << "depth " << c.depth << ", colour type " << c.colourType;
    }
}

// Every prefix of a file with an orientation is read without a fault and
// gives either nothing or what the whole file gives.
TEST(Facts, CutShortFilesGiveLessNeverSomethingElse) {
    const Bytes files[] = {jpegWithExif(exif(tiff(false, {{274, 7}})), 300, 200),
                           png(30, 20, 8, 2, tiff(true, {{274, 2}}), true),
                           webp({vp8x(30, 20), vp8l(30, 20), riffChunk("EXIF", tiff(true, {{274, 4}}))}),
                           tiff(true, {{256, 30}, {257, 20}, {274, 5}}, 64)};
    for (const Bytes& whole : files) {
        const PictureFacts full = readPictureFacts(readFromMemory(whole.data(), whole.size()));
        for (std::size_t n = 0; n < whole.size(); ++n) {
            const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            const PictureFacts facts = readPictureFacts(readFromMemory(part.data(), part.size()));
            EXPECT_TRUE(facts.orientation == 1 || facts.orientation == full.orientation) << n;
            EXPECT_TRUE(facts.size.width == 0 || facts.size.width == full.size.width) << n;
        }
    }
}

TEST(ReducedScale, TheSmallestScaleThatKeepsTwiceTheFittedSize) {
    struct Case {
        Size stored;
        int denominator;
    } cases[] = {
        {{4000, 3000}, 8},   {{12000, 9000}, 8}, {{3000, 4000}, 8}, {{1536, 1024}, 8},
        {{1535, 1023}, 8},   // 192 x 128 at 1/8, rounded up
        {{1528, 1018}, 4},   // 191 x 128 at 1/8
        {{1500, 1000}, 4},   {{768, 512}, 4},   {{767, 511}, 4},   {{760, 506}, 2},
        {{384, 256}, 2},     {{383, 255}, 2},   {{380, 253}, 1},   {{300, 200}, 1},
        {{150, 100}, 1},     {{50, 30}, 1},     {{96, 96}, 1},     {{20000, 100}, 8},
        {{100, 20000}, 8},   {{20000, 20000}, 8},
    };
    for (const Case& c : cases) {
        const Size fitted = fitInside(c.stored.width, c.stored.height, kSide);
        EXPECT_EQ(reducedScaleDenominator(c.stored, fitted, kThumbnailSamples), c.denominator)
            << c.stored.width << " x " << c.stored.height << ", fitted " << fitted.width << " x " << fitted.height;
    }
}

// A picture shown whole only needs to cover its box: 1/8 of 12000 x 9000
// still covers 1280 x 960.
TEST(ReducedScale, ForAPictureShownWholeTheSmallestScaleThatCoversTheBox) {
    struct Case {
        Size stored, box;
        int denominator;
    } cases[] = {
        {{12000, 9000}, {1280, 1024}, 8}, {{4000, 3000}, {1280, 1024}, 2}, {{4000, 3000}, {500, 400}, 8},
        {{5120, 3840}, {1280, 1024}, 4},  {{5116, 3836}, {1280, 1024}, 2}, {{1280, 960}, {1280, 1024}, 1},
        {{200, 100}, {1280, 1024}, 1},    {{3000, 4000}, {1280, 1024}, 2},
    };
    for (const Case& c : cases) {
        const Size fitted = fitInto(c.stored, c.box);
        EXPECT_EQ(reducedScaleDenominator(c.stored, fitted, 1), c.denominator)
            << c.stored.width << " x " << c.stored.height << " into " << c.box.width << " x " << c.box.height;
    }
}

// The EXIF orientations by where the stored image's first row and first
// column end up once upright.
enum Edge { Top, Bottom, Left, Right };
struct OrientationCase {
    int orientation;
    Edge firstRow, firstColumn;
};
constexpr OrientationCase kOrientations[] = {
    {1, Top, Left},  {2, Top, Right},  {3, Bottom, Right}, {4, Bottom, Left},
    {5, Left, Top},  {6, Right, Top},  {7, Right, Bottom}, {8, Left, Bottom},
};

TEST(Orientation, EachOfTheEightPutsTheStoredRowsAndColumnsWhereExifSays) {
    const Size stored{4, 3};
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < stored.height; ++y)
        for (int x = 0; x < stored.width; ++x)
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200});
    for (const OrientationCase& c : kOrientations) {
        const Size upright = orientedSize(stored, c.orientation);
        const bool turned = c.firstRow == Left || c.firstRow == Right;
        EXPECT_EQ(upright.width, turned ? 3 : 4) << c.orientation;
        EXPECT_EQ(upright.height, turned ? 4 : 3) << c.orientation;
        const std::vector<std::uint8_t> out = orientUpright(rgb, stored, c.orientation);
        ASSERT_EQ(out.size(), rgb.size());
        for (int sy = 0; sy < stored.height; ++sy)
            for (int sx = 0; sx < stored.width; ++sx) {
                // Row sy lies sy rows in from the edge the first row went to.
                const int rowFromEdge = c.firstRow == Top || c.firstRow == Left ? sy : stored.height - 1 - sy;
                const int columnFromEdge = c.firstColumn == Top || c.firstColumn == Left ? sx : stored.width - 1 - sx;
                const int x = turned ? rowFromEdge : columnFromEdge, y = turned ? columnFromEdge : rowFromEdge;
                const std::uint8_t* at = &out[(static_cast<std::size_t>(y) * upright.width + x) * 3];
                EXPECT_EQ(at[0], sx) << "orientation " << c.orientation << ", stored " << sx << ", " << sy;
                EXPECT_EQ(at[1], sy) << "orientation " << c.orientation << ", stored " << sx << ", " << sy;
            }
    }
}

TEST(Orientation, ValuesOutsideOneToEightLeaveTheImageAsStored) {
    const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    for (int value : {0, 1, 9, -3}) {
        EXPECT_EQ(orientUpright(rgb, {2, 1}, value), rgb) << value;
        EXPECT_EQ(orientedSize({2, 1}, value).width, 2) << value;
    }
}

TEST(MemoryBudget, AClaimThatDoesNotFitWaitsForARelease) {
    MemoryBudget budget(100);
    std::atomic<bool> granted{false};
    std::thread other;
    {
        MemoryBudget::Claim first(budget, 60);
        { MemoryBudget::Claim fits(budget, 40); }
        other = std::thread([&] {
            MemoryBudget::Claim second(budget, 50);
            granted = true;
        });
        while (budget.waiting() == 0) std::this_thread::yield();
        EXPECT_FALSE(granted);
        EXPECT_EQ(budget.claimed(), 60u);
    }
    other.join();
    EXPECT_TRUE(granted);
    EXPECT_EQ(budget.claimed(), 0u);
}

TEST(MemoryBudget, AClaimBeyondTheWholeBudgetIsGrantedAloneAndHoldsOffTheRest) {
    MemoryBudget budget(100);
    std::atomic<bool> granted{false};
    std::thread other;
    {
        MemoryBudget::Claim huge(budget, 1000);   // granted at once: nothing else is claimed
        EXPECT_EQ(budget.claimed(), 1000u);
        other = std::thread([&] {
            MemoryBudget::Claim small(budget, 1);
            granted = true;
        });
        while (budget.waiting() == 0) std::this_thread::yield();
        EXPECT_FALSE(granted);
    }
    other.join();
    EXPECT_TRUE(granted);
}

// Claims waiting are granted oldest first: one that fits waits behind an
// older one that does not, so a large picture is never overtaken for good.
TEST(MemoryBudget, ClaimsAreGrantedInTheOrderTheyWereMade) {
    MemoryBudget budget(100);
    std::mutex mutex;
    std::vector<int> order;
    auto claimAndRecord = [&](std::uint64_t bytes, int who) {
        MemoryBudget::Claim claim(budget, bytes);
        EXPECT_TRUE(claim.granted());
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(who);
    };
    std::vector<std::thread> threads;
    std::atomic<bool> smallGranted{false};
    {
        MemoryBudget::Claim held(budget, 30);
        threads.emplace_back(claimAndRecord, 80, 1);   // does not fit beside the 30
        while (budget.waiting() < 1) std::this_thread::yield();
        // Fits beside the 30, yet waits for its turn behind the 80; and
        // not beside the 80, so that it is granted only once the 80 has
        // recorded its turn and let go.
        threads.emplace_back([&] {
            claimAndRecord(30, 2);
            smallGranted = true;
        });
        while (budget.waiting() < 2 && !smallGranted) std::this_thread::yield();
        EXPECT_FALSE(smallGranted) << "a later small claim overtook a large one";
        EXPECT_EQ(budget.claimed(), 30u);
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(budget.claimed(), 0u);
    EXPECT_EQ(budget.waiting(), 0);
}

TEST(MemoryBudget, AStoppedClaimGivesUpItsTurnAndHoldsNothing) {
    MemoryBudget budget(100);
    // Stopped before it is made: not granted, and nothing is waited for;
    // the blocks it was to keep go back to the system.
    {
        StopFlag stop;
        stop.request();
        MemoryBudget::Claim claim(budget, 10, stop);
        EXPECT_FALSE(claim.granted());
        EXPECT_EQ(budget.claimed(), 0u);
        claim.endKeeping({{std::malloc(1000), 1000}});
        EXPECT_EQ(budget.kept(), 0u);
    }
    StopFlag stop;
    std::atomic<int> largeGranted{-1};
    std::atomic<bool> smallGranted{false};
    std::thread large, small;
    {
        MemoryBudget::Claim held(budget, 60);
        large = std::thread([&] {
            MemoryBudget::Claim claim(budget, 80, stop);
            largeGranted = claim.granted() ? 1 : 0;
        });
        while (budget.waiting() < 1) std::this_thread::yield();
        small = std::thread([&] {
            MemoryBudget::Claim claim(budget, 30);
            smallGranted = claim.granted();
        });
        while (budget.waiting() < 2) std::this_thread::yield();
        // The claim in front gives up; the one behind it fits beside the 60.
        stop.request();
        large.join();
        EXPECT_EQ(largeGranted, 0);
        small.join();
        EXPECT_TRUE(smallGranted);
        EXPECT_EQ(budget.claimed(), 60u);
    }
    EXPECT_EQ(budget.claimed(), 0u);
    EXPECT_EQ(budget.waiting(), 0);
}

// Blocks a picture is done with are kept for the next picture of those
// sizes.  These tests make them with malloc and the budget gives them back
// with free: the sanitizers see a block lost or freed twice.
MemoryBlock newBlock(std::size_t size) { return {std::malloc(size), size}; }

// A claim made and ended keeping one block, as a picture done leaves its
// coefficient buffer for the next.
void* keepOne(MemoryBudget& budget, std::size_t size) {
    MemoryBudget::Claim claim(budget, size);
    const MemoryBlock block = newBlock(size);
    claim.endKeeping({block});
    return block.memory;
}

TEST(MemoryBudget, KeptBlocksCountAndGoToAClaimThatAsksForTheirSizes) {
    struct Case {
        std::size_t keptSize, asked;
        bool reused;
        std::uint64_t claimBytes;   // of a claim of 10000 that asks for the size
    } cases[] = {
        {6400, 6400, true, 10000},
        {6500, 6400, true, 10100},    // the block's 100 bytes more count in the claim
        {6400, 6500, false, 10000},   // too small
        {12800, 6400, false, 10000},  // twice the size: not spent on it
    };
    for (const Case& c : cases) {
        MemoryBudget budget(100000);
        void* memory = keepOne(budget, c.keptSize);
        EXPECT_EQ(budget.claimed(), 0u);
        EXPECT_EQ(budget.kept(), c.keptSize);
        MemoryBudget::Claim claim(budget, 10000, std::vector<std::size_t>{c.asked});
        ASSERT_TRUE(claim.granted());
        std::vector<MemoryBlock> reused = claim.takeReused();
        EXPECT_EQ(reused.size(), c.reused ? 1u : 0u) << c.keptSize << " for " << c.asked;
        if (c.reused) EXPECT_EQ(reused[0].memory, memory);
        EXPECT_EQ(claim.bytes(), c.claimBytes) << c.keptSize << " for " << c.asked;
        EXPECT_EQ(budget.claimed(), c.claimBytes);
        // A block not reused goes with this grant: nothing else was held when it was kept.
        EXPECT_EQ(budget.kept(), 0u) << c.keptSize << " for " << c.asked;
        claim.endKeeping(std::move(reused));
        EXPECT_EQ(budget.claimed(), 0u);
        EXPECT_EQ(budget.kept(), c.reused ? c.keptSize : 0u);
    }
}

// Kept blocks never crowd out a claim: it gives back the oldest of those it
// does not reuse until it fits, and the claims and the kept blocks stay
// within the budget.
TEST(MemoryBudget, AClaimGivesBackTheOldestKeptBlocksWhoseRoomItNeeds) {
    MemoryBudget budget(10000);
    MemoryBudget::Claim held(budget, 1000);   // the blocks outlive the next grant
    keepOne(budget, 3000);
    void* newer = keepOne(budget, 3000);
    EXPECT_EQ(budget.kept(), 6000u);
    {
        MemoryBudget::Claim large(budget, 5000);
        ASSERT_TRUE(large.granted());
        EXPECT_EQ(budget.claimed(), 6000u);
        EXPECT_EQ(budget.kept(), 3000u);
    }
    MemoryBudget::Claim again(budget, 3000, std::vector<std::size_t>{3000});
    const std::vector<MemoryBlock> reused = again.takeReused();
    ASSERT_EQ(reused.size(), 1u);
    EXPECT_EQ(reused[0].memory, newer) << "the older block should have gone first";
    EXPECT_EQ(budget.kept(), 0u);
    std::free(reused[0].memory);
}

// A block is kept through as many claims granted without taking it as
// there were claims held when it was kept, and one more: with one thread,
// the next picture lets go of what it does not take.
TEST(MemoryBudget, KeptBlocksGoOnceTheClaimsAfterThemDoNotTakeThem) {
    for (int heldWhenKept : {0, 1, 3}) {
        MemoryBudget budget(1000000);
        std::vector<std::unique_ptr<MemoryBudget::Claim>> held;
        for (int i = 0; i < heldWhenKept; ++i) held.push_back(std::make_unique<MemoryBudget::Claim>(budget, 10));
        keepOne(budget, 500000);
        for (int grant = 1; grant <= heldWhenKept + 1; ++grant) {
            MemoryBudget::Claim other(budget, 1000, std::vector<std::size_t>{7000});
            EXPECT_TRUE(other.takeReused().empty());
            EXPECT_EQ(budget.kept(), grant <= heldWhenKept ? 500000u : 0u) << heldWhenKept << " held, grant " << grant;
        }
    }
}

// A claim larger than the whole budget runs alone, reusing what serves it
// and giving back every other kept block, even one that would outlive it.
TEST(MemoryBudget, AClaimBeyondTheBudgetGivesBackTheKeptBlocksItDoesNotReuse) {
    for (bool asksForTheKeptSize : {false, true}) {
        MemoryBudget budget(1000);
        void* same = nullptr;
        {
            MemoryBudget::Claim held(budget, 1);   // the blocks outlive the next grant
            same = keepOne(budget, 600);
            keepOne(budget, 300);
        }
        EXPECT_EQ(budget.kept(), 900u);
        std::vector<std::size_t> asked;
        if (asksForTheKeptSize) asked.push_back(600);
        MemoryBudget::Claim huge(budget, 5000, asked);
        ASSERT_TRUE(huge.granted());
        const std::vector<MemoryBlock> reused = huge.takeReused();
        EXPECT_EQ(budget.kept(), 0u) << asksForTheKeptSize;
        ASSERT_EQ(reused.size(), asksForTheKeptSize ? 1u : 0u);
        if (asksForTheKeptSize) {
            EXPECT_EQ(reused[0].memory, same);
            EXPECT_EQ(huge.bytes(), 5000u);
            std::free(reused[0].memory);
        }
    }
}

// Threads decoding pictures of a few sizes at once, each taking what was
// kept, writing all of it and keeping it again: every claim is granted and
// every block is given back exactly once (the sanitizers watch).
TEST(MemoryBudget, ThreadsKeepingAndReusingBlocksLoseNone) {
    MemoryBudget budget(3 << 20);
    const std::size_t sizes[] = {300 << 10, 600 << 10, 1 << 20};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int picture = 0; picture < 40; ++picture) {
                const std::size_t size = sizes[(t + picture) % 3];
                MemoryBudget::Claim claim(budget, size + 1000, std::vector<std::size_t>{size});
                if (!claim.granted()) ++refused;
                BlockArena arena;
                for (const MemoryBlock& block : claim.takeReused()) arena.adopt(block);
                void* block = arena.take(size);
                ASSERT_TRUE(block);
                std::memset(block, picture, size);
                arena.give(block);
                claim.endKeeping(arena.surrender());
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(budget.claimed(), 0u);
    EXPECT_LE(budget.kept(), budget.total());
    EXPECT_EQ(budget.waiting(), 0);
}

}  // namespace

// The worker pool's order: what a picture is expected to cost by the
// decoder that takes it, costliest first, pictures to decode again before
// the rest, and no worker far ahead of the caller.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pool_order.h"

using namespace glimcommand;
using imaging::Format;
using imaging::PictureFacts;

namespace {

PictureFacts facts(Format format, int width, int height) {
    PictureFacts f;
    f.format = format;
    f.size = {width, height};
    return f;
}

// Pairs of pictures, the first expected to take longer than the second,
// as the decoders took real pictures of each kind.
TEST(PoolOrder, CostsRankPicturesAsTheirDecodersTakeThem) {
    struct Case {
        const char* what;
        PictureFacts slower;
        std::uint64_t slowerBytes;
        PictureFacts faster;
        std::uint64_t fasterBytes;
    } cases[] = {
        {"a flat PNG decoded whole before a larger JPEG file read at a reduced scale", facts(Format::Png, 3640, 2400),
         90000, facts(Format::Jpeg, 2560, 1600), 880000},
        {"the same where the JPEG's header is not read", facts(Format::Png, 3640, 2400), 90000, PictureFacts{},
         880000},
        {"a large JPEG whose header is not read before a small PNG", PictureFacts{}, 16000000,
         facts(Format::Png, 1600, 1200), 240000},
        {"a TIFF decoded whole before a JPEG of the same size and bytes", facts(Format::Tiff, 4000, 3000), 3000000,
         facts(Format::Jpeg, 4000, 3000), 3000000},
        {"a WebP before a JPEG of the same size and bytes", facts(Format::WebP, 4096, 4096), 2000000,
         facts(Format::Jpeg, 4096, 4096), 2000000},
        {"more pixels of one format", facts(Format::Png, 4000, 3000), 1000, facts(Format::Png, 3000, 3000), 1000},
        {"more pixels of the same bytes", facts(Format::Jpeg, 6000, 4000), 500000, facts(Format::Jpeg, 2560, 1600),
         500000},
        {"more bytes of one format and size", facts(Format::WebP, 4096, 4096), 8000000,
         facts(Format::WebP, 4096, 4096), 400000},
        {"more bytes where the header gives no size", facts(Format::Unknown, 0, 0), 5000000,
         facts(Format::Jpeg, 0, 0), 4000000},
    };
    for (const Case& c : cases)
        EXPECT_GT(expectedCost(c.slower, c.slowerBytes), expectedCost(c.faster, c.fasterBytes)) << c.what;
}

TEST(PoolOrder, JpegFilesAreCostedByTheirBytesAlone) {
    struct Case {
        const char* path;
        bool bytesAlone;
    } cases[] = {{"C:\\P\\SUN.JPG", true},  {"sun.jpeg", true},       {"a.Jpe", true},        {"x.jfif", true},
                 {"C:\\P\\SUN.PNG", false}, {"x.webp", false},        {"x.tif", false},       {"jpg", false},
                 {"C:\\P.JPG\\SUN", false}, {"a.jpg/b", false},       {"archive.jpg.gz", false}};
    for (const Case& c : cases) EXPECT_EQ(costFromBytesAlone(c.path), c.bytesAlone) << c.path;
}

TEST(PoolOrder, NothingToReadCostsNothing) {
    EXPECT_EQ(expectedCost(PictureFacts{}, 0), 0);
    EXPECT_EQ(expectedCost(facts(Format::Png, -5, 100), 0), 0) << "a size that makes no sense";
}

TEST(PoolOrder, CostliestFirstKeepsTheOrderOfEqualCosts) {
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

// A run of the pool's turns, step by step: the waiting decoded pictures
// the caller has not taken, and what a worker may take then.
TEST(PoolOrder, TurnsGiveAgainFirstAndStayAtMostAheadOfTheCaller) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Step {
        const char* what;
        std::size_t waiting;
        std::size_t taken;   // kNone: a worker may take nothing
        std::size_t again = kNone;   // given to decode again before the step
    } steps[] = {
        {"the first in the order", 0, 2},
        {"the next, one waiting", 1, 0},
        {"none while two wait", 2, kNone},
        {"none while more wait", 3, kNone},
        {"none while two wait, not even one to decode again", 2, kNone, 2},
        {"the one to decode again first", 1, 2},
        {"then the order", 0, 1},
        {"nothing left", 0, kNone},
        {"one to decode again after the order", 1, 0, 0},
        {"nothing left again", 0, kNone},
    };
    Turns turns(2);
    EXPECT_FALSE(turns.mayTake(0)) << "no order yet";
    turns.setOrder({2, 0, 1});
    for (const Step& s : steps) {
        if (s.again != kNone) turns.again(s.again);
        ASSERT_EQ(turns.mayTake(s.waiting), s.taken != kNone) << s.what;
        if (s.taken != kNone) EXPECT_EQ(turns.take(), s.taken) << s.what;
    }
}

}  // namespace

// The blocks one picture's decoding takes, and what becomes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "arena.h"

using imaging::BlockArena;
using imaging::CompactBlocks;
using imaging::MemoryBlock;

namespace {

MemoryBlock blockOf(std::size_t size) { return {std::malloc(size), size}; }

void freeAll(const std::vector<MemoryBlock>& blocks) {
    for (const MemoryBlock& block : blocks) std::free(block.memory);
}

TEST(BlockArena, ABlockServesRequestsItHoldsWastingAtMostASixtyFourth) {
    struct Case {
        std::size_t block, request;
        bool serves;
    } cases[] = {
        {1 << 20, 1 << 20, true},
        {(1 << 20) + 100, 1 << 20, true},               // the header libjpeg adds
        {(1 << 20) + (1 << 14), 1 << 20, true},         // a sixty-fourth more
        {(1 << 20) + (1 << 14) + 1, 1 << 20, false},
        {(1 << 20) - 1, 1 << 20, false},                // too small
        {64 << 20, 1 << 20, false},                     // a luminance block for a chroma request
    };
    for (const Case& c : cases)
        EXPECT_EQ(imaging::servesRequest(c.block, c.request), c.serves) << c.block << " for " << c.request;
}

// Blocks handed over from an earlier picture serve the requests they fit,
// each the smallest that serves it; a request none serves gets a new block;
// what the picture is done with comes out whole, for the budget to keep.
TEST(BlockArena, AdoptedBlocksServeTheirSizesAndComeOutWhenThePictureIsDone) {
    BlockArena arena;
    const MemoryBlock chroma1 = blockOf((8 << 20) + 64), chroma2 = blockOf((8 << 20) + 64), luma = blockOf((33 << 20) + 64);
    for (const MemoryBlock& block : {luma, chroma1, chroma2}) arena.adopt(block);
    void* first = arena.take((8 << 20) + 64);
    void* second = arena.take((8 << 20) + 64);
    void* third = arena.take((33 << 20) + 64);
    EXPECT_TRUE((first == chroma1.memory && second == chroma2.memory) || (first == chroma2.memory && second == chroma1.memory));
    EXPECT_EQ(third, luma.memory);
    EXPECT_EQ(arena.blocksMade(), 0u);
    std::memset(third, 1, (33 << 20) + 64);   // the whole block is there to write
    // A fourth request: nothing free serves it.
    void* extra = arena.take(1 << 20);
    ASSERT_TRUE(extra);
    EXPECT_EQ(arena.blocksMade(), 1u);
    EXPECT_EQ(arena.peakBytes(), std::size_t{(8 << 20) * 2 + (33 << 20) + 3 * 64 + (1 << 20)});
    for (void* block : {first, second, third}) arena.give(block);
    // The one still in use stays; the rest come out.
    std::vector<MemoryBlock> done = arena.surrender();
    EXPECT_EQ(done.size(), 3u);
    EXPECT_EQ(arena.blocks(), 1u);
    EXPECT_EQ(arena.heldBytes(), std::size_t{1 << 20});
    arena.give(extra);
    std::vector<MemoryBlock> rest = arena.surrender();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].memory, extra);
    EXPECT_EQ(arena.blocks(), 0u);
    freeAll(done);
    freeAll(rest);
}

// A large block is no home for a small request: it would hold the large
// one's memory where the small one asked for little.
TEST(BlockArena, ALargeFreeBlockIsNotSpentOnASmallRequest) {
    BlockArena arena;
    const MemoryBlock luma = blockOf(33 << 20);
    arena.adopt(luma);
    void* small = arena.take(8 << 20);
    EXPECT_NE(small, luma.memory);
    EXPECT_EQ(arena.blocksMade(), 1u);
    arena.give(small);
    arena.release();
    EXPECT_EQ(arena.blocks(), 0u);
}

// Blocks as libjpeg lays them out: 64 coefficients of 16 bits each.
using Block = std::array<std::int16_t, CompactBlocks::kCoefficients>;

Block dcOnly(std::int16_t dc) {
    Block block{};
    block[0] = dc;
    return block;
}

// Whatever a block holds, it comes back as stored last, through rows of
// blocks written and read in other ranges than each other, as libjpeg's
// window onto an array moves: DC alone, a single AC coefficient at either
// end, every coefficient, negative values, and a block whose AC
// coefficients come and then go back to zero.
TEST(CompactBlocks, EveryBlockComesBackAsStoredLast) {
    Block full;
    for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<std::int16_t>(1000 - 37 * static_cast<int>(i));
    Block firstAc = dcOnly(-5), lastAc = dcOnly(7);
    firstAc[1] = 1;
    lastAc[63] = -1;
    const Block cases[] = {dcOnly(0), dcOnly(-2048), dcOnly(2047), firstAc, lastAc, full};
    constexpr std::size_t count = 40;
    std::vector<Block> expected(count);
    for (std::size_t i = 0; i < count; ++i) expected[i] = cases[i % (sizeof cases / sizeof cases[0])];
    CompactBlocks store(count);
    // Written in runs of 7 blocks, then read back in runs of 5.
    for (std::size_t first = 0; first < count; first += 7)
        ASSERT_TRUE(store.store(first, std::min<std::size_t>(7, count - first), &expected[first]));
    std::vector<Block> read(count);
    for (std::size_t first = 0; first < count; first += 5)
        ASSERT_TRUE(store.load(first, std::min<std::size_t>(5, count - first), &read[first]));
    EXPECT_EQ(read, expected);
    // The AC coefficients of the full blocks go back to zero; a DC-only
    // block gains some.
    for (std::size_t i = 0; i < count; ++i) {
        if (expected[i] == full) expected[i] = dcOnly(3);
        else if (expected[i] == dcOnly(0)) expected[i] = full;
    }
    ASSERT_TRUE(store.store(0, count, expected.data()));
    std::fill(read.begin(), read.end(), full);
    ASSERT_TRUE(store.load(0, count, read.data()));
    EXPECT_EQ(read, expected);
}

// A store holds six bytes a block while only DC coefficients come, and
// blocks never stored read as zero, whatever the buffer held before.
TEST(CompactBlocks, DcCoefficientsAloneTakeSixBytesABlock) {
    constexpr std::size_t count = 100000;
    CompactBlocks store(count);
    std::vector<Block> blocks(count);
    for (std::size_t i = 0; i < count; ++i) blocks[i] = dcOnly(static_cast<std::int16_t>(i % 4000 - 2000));
    ASSERT_TRUE(store.store(0, count / 2, blocks.data()));
    EXPECT_EQ(store.heldBytes(), CompactBlocks::bytesWithoutAc(count));
    EXPECT_EQ(CompactBlocks::bytesWithoutAc(count), 6u * count);
    std::vector<Block> read(count, dcOnly(99));
    ASSERT_TRUE(store.load(0, count, read.data()));
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(read[i], i < count / 2 ? blocks[i] : Block{}) << "block " << i;
}

// Ranges beyond the store are refused whole, and nothing is written.
TEST(CompactBlocks, RangesBeyondTheStoreAreRefused) {
    CompactBlocks store(10);
    const std::vector<Block> blocks(12, dcOnly(4));
    struct Case {
        std::size_t first, count;
        bool within;
    } cases[] = {{0, 10, true}, {9, 1, true}, {10, 0, true}, {9, 2, false}, {11, 0, false}, {SIZE_MAX, 2, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(store.store(c.first, c.count, blocks.data()), c.within) << c.first << "+" << c.count;
        std::vector<Block> read(12, dcOnly(1));
        EXPECT_EQ(store.load(c.first, c.count, read.data()), c.within) << c.first << "+" << c.count;
        if (!c.within) EXPECT_EQ(read, std::vector<Block>(12, dcOnly(1))) << c.first << "+" << c.count;
    }
}

}  // namespace

// The blocks one picture's decoding takes, and what becomes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "arena.h"

using imaging::BlockArena;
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

}  // namespace

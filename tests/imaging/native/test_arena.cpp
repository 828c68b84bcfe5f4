// The blocks a decoding thread keeps between pictures.
#include <gtest/gtest.h>

#include <cstring>

#include "arena.h"

using imaging::BlockArena;

// Picture after picture of the same sizes: the blocks of the first serve
// every later one, each request the smallest free block that holds it.
TEST(BlockArena, PicturesOfTheSameSizesReuseTheFirstPicturesBlocks) {
    BlockArena arena;
    for (int picture = 0; picture < 5; ++picture) {
        void* chroma1 = arena.take(8 << 20);
        void* chroma2 = arena.take(8 << 20);
        void* luma = arena.take(33 << 20);
        ASSERT_TRUE(chroma1 && chroma2 && luma);
        EXPECT_NE(chroma1, chroma2);
        std::memset(luma, picture, 33 << 20);   // the whole block is there to write
        arena.give(luma);
        arena.give(chroma2);
        arena.give(chroma1);
        arena.pictureDone();
        EXPECT_EQ(arena.blocksMade(), 3u) << "picture " << picture;
    }
    EXPECT_EQ(arena.heldBytes(), std::size_t{(8 << 20) * 2 + (33 << 20)});
}

// A larger picture than any before: the free blocks too small for it go
// back to the system, so that what is held follows the largest needs, not
// the number of pictures; blocks in use are never given away.
TEST(BlockArena, WhatIsHeldFollowsTheLargestNeedsNotThePictures) {
    BlockArena arena;
    void* kept = arena.take(1 << 20);
    for (std::size_t size = 2 << 20; size <= (64 << 20); size *= 2) {
        void* block = arena.take(size);
        ASSERT_TRUE(block);
        arena.give(block);
        EXPECT_EQ(arena.blocks(), 2u) << size;
        EXPECT_EQ(arena.heldBytes(), (1u << 20) + size);
    }
    // A smaller one is served by the large free block.
    void* small = arena.take(3 << 20);
    EXPECT_EQ(arena.heldBytes(), (1u << 20) + (64u << 20));
    arena.give(small);
    std::memset(kept, 0, 1 << 20);
    arena.give(kept);
}

// A picture done lets go of the blocks it did not take: a grey picture
// after a colour one keeps one block, not three, and a picture that took
// none keeps none.
TEST(BlockArena, APictureDoneLetsGoOfWhatItDidNotTake) {
    BlockArena arena;
    void* colour[] = {arena.take(8 << 20), arena.take(8 << 20), arena.take(33 << 20)};
    for (void* block : colour) arena.give(block);
    arena.pictureDone();
    EXPECT_EQ(arena.heldBytes(), std::size_t{(8 << 20) * 2 + (33 << 20)});
    void* grey = arena.take(6 << 20);   // the smallest free block that holds it
    arena.give(grey);
    arena.pictureDone();
    EXPECT_EQ(arena.blocks(), 1u);
    EXPECT_EQ(arena.heldBytes(), std::size_t{8 << 20});
    // The colour picture again: its luminance block is made anew.
    void* again[] = {arena.take(8 << 20), arena.take(8 << 20), arena.take(33 << 20)};
    for (void* block : again) arena.give(block);
    arena.pictureDone();
    EXPECT_EQ(arena.blocksMade(), 5u);
    EXPECT_EQ(arena.heldBytes(), std::size_t{(8 << 20) * 2 + (33 << 20)});
    arena.pictureDone();   // a baseline picture: no block taken
    EXPECT_EQ(arena.blocks(), 0u);
}

TEST(BlockArena, ReleaseGivesBackEveryFreeBlockAndKeepsThoseInUse) {
    BlockArena arena;
    void* inUse = arena.take(2 << 20);
    arena.give(arena.take(4 << 20));
    arena.pictureDone();
    arena.release();
    EXPECT_EQ(arena.blocks(), 1u);
    EXPECT_EQ(arena.heldBytes(), std::size_t{2 << 20});
    arena.give(inUse);
}

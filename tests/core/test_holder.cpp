// glim::Holder, the owner every holder of the DLL and the hosts is made
// from: what it holds is let go exactly once, whichever way it goes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "holder.h"

namespace {

// Handles are numbers; -1 holds nothing, 0 is a handle like any other.
std::vector<int> released;

struct NumberTraits {
    using Handle = int;
    static Handle none() { return -1; }
    static bool holds(Handle handle) { return handle != -1; }
    static void release(Handle handle) { released.push_back(handle); }
};
using Number = glim::Holder<NumberTraits>;

class HolderTest : public testing::Test {
protected:
    void SetUp() override { released.clear(); }
};

TEST_F(HolderTest, LetsGoOnceWhenItGoes) {
    {
        Number empty;
        EXPECT_FALSE(empty);
        Number zero(0);
        EXPECT_TRUE(zero);
        EXPECT_EQ(zero.get(), 0);
    }
    EXPECT_EQ(released, std::vector<int>{0});
}

TEST_F(HolderTest, ResetLetsGoOfTheOldAndHoldsTheNew) {
    Number held(1);
    held.reset(2);
    EXPECT_EQ(released, std::vector<int>{1});
    EXPECT_EQ(held.get(), 2);
    held.reset();
    EXPECT_FALSE(held);
    held.reset();   // nothing held: nothing let go
    EXPECT_EQ(released, (std::vector<int>{1, 2}));
}

TEST_F(HolderTest, ReleaseHandsOverUnreleased) {
    {
        Number held(3);
        EXPECT_EQ(held.release(), 3);
        EXPECT_FALSE(held);
    }
    EXPECT_TRUE(released.empty());
}

TEST_F(HolderTest, MovesPassOwnership) {
    {
        Number first(4);
        Number second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), 4);
        Number third(5);
        third = std::move(second);   // 5 goes, 4 moves
        EXPECT_EQ(released, std::vector<int>{5});
        Number& same = third;
        third = std::move(same);     // to itself: kept
        EXPECT_EQ(third.get(), 4);
    }
    EXPECT_EQ(released, (std::vector<int>{5, 4}));
}

TEST_F(HolderTest, PutLetsGoAndTakesWhatACallHandsBack) {
    Number held(6);
    int* slot = held.put();
    EXPECT_EQ(released, std::vector<int>{6});
    *slot = 7;
    EXPECT_EQ(held.get(), 7);
}

}  // namespace

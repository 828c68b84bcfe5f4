// hosts::Result: a value or the reason there is none.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "result.h"

namespace {

// A Failure and a plain vector both convert to the Result on return, so each path just returns
// what it has.
hosts::Result<std::vector<int>> listed(bool works) {
    if (!works) return hosts::Failure{"no such folder"};
    return std::vector<int>{1, 2, 3};
}

hosts::Result<void> written(bool works) {
    if (!works) return hosts::Failure{"access denied"};
    // Empty braces make the success: there is no value to pass.
    return {};
}

TEST(Result, CarriesTheValueOrTheReason) {
    const auto good = listed(true);
    ASSERT_TRUE(good);
    EXPECT_EQ(good.value(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(good.reason(), "");
    const auto bad = listed(false);
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.reason(), "no such folder");
    // On a failure value() can still be called here and gives an empty vector.
    EXPECT_TRUE(bad.value().empty());
}

TEST(Result, VoidSaysDoneOrWhyNot) {
    EXPECT_TRUE(written(true));
    EXPECT_EQ(written(true).reason(), "");
    EXPECT_FALSE(written(false));
    EXPECT_EQ(written(false).reason(), "access denied");
    // A failure is one even when its reason was left empty.
    EXPECT_FALSE(hosts::Result<void>(hosts::Failure{}));
    EXPECT_FALSE(hosts::Result<int>(hosts::Failure{}));
}

TEST(Result, HoldsWhatOnlyMoves) {
    // A unique_ptr cannot be copied, so this compiles only while Result moves its argument in.
    hosts::Result<std::unique_ptr<int>> made(std::unique_ptr<int>(new int(7)));
    ASSERT_TRUE(made);
    // made is not const, unlike good above, so the pointer can be moved out through value().
    std::unique_ptr<int> taken = std::move(made.value());
    EXPECT_EQ(*taken, 7);
}

}  // namespace

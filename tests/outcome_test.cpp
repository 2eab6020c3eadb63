/*
 * Exercises TOutcome, which holds either a value or the reason there is none, for plain, void and
 * move-only results.
 */
#include "core/outcome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TOutcome<int> Half(int n)
{
    if (n % 2 != 0)
        return Problem(std::to_string(n) + " is odd");
    return n / 2;
}

TEST(OutcomeTest, HoldsAValueOrWhyNot)
{
    const TOutcome<int> even = Half(8);
    ASSERT_TRUE(even.Ok());
    EXPECT_EQ(even.Value(), 4);
    const TOutcome<int> odd = Half(7);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.Why(), "7 is odd");

    const TOutcome<void> done;
    EXPECT_TRUE(done.Ok());
    const TOutcome<void> refused = Problem("no room");
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Why(), "no room");
}

TEST(OutcomeTest, AValueThatCannotBeCopiedMovesOut)
{
    TOutcome<std::unique_ptr<int>> made = std::make_unique<int>(3);
    // Value must be called on an rvalue here: a unique_ptr cannot be copied out, so ownership
    // passes to taken.
    std::unique_ptr<int> taken = std::move(made).Value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 3);
}

}  // namespace

// The program's one work state: created without writing its grid, it must
// still start as a zero-filled work state with the initial parameters.
#include "core/work_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

TEST(WorkStateTest, StartsWithInitialParametersAndZeros)
{
    const TWorkState& state = WorkState();
    EXPECT_EQ(&state, &WorkState());
    EXPECT_EQ(state.GridSize, 100);
    EXPECT_EQ(state.ErrorScale, 0.02);
    EXPECT_EQ(state.RefCount, 5);
    // Compared with a state built the ordinary way, byte for byte.
    const auto fresh = std::make_unique<TWorkState>();
    EXPECT_EQ(std::memcmp(&state, fresh.get(), sizeof(TWorkState)), 0);
}

}  // namespace

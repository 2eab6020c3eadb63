#include "core/usable_cores.h"

#include <gtest/gtest.h>

#include <vector>

#include <sched.h>

namespace {

// The work's threads follow the cores the process may run on (taskset, a
// container's cpuset), not every core of the machine.
TEST(UsableCoresTest, FollowTheAffinityMask)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(UsableCores(), CPU_COUNT(&all));
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all))
            allowed.push_back(cpu);
    for (std::size_t count = 1; count <= std::min<std::size_t>(2, allowed.size()); ++count) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t n = 0; n < count; ++n)
            CPU_SET(allowed[n], &some);
        ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(UsableCores(), int(count));
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
}

}  // namespace

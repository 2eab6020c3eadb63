#include "core/cores.h"

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <string>

#include <sched.h>

namespace {

// taskset's one core is one thread's worth of work, whatever the machine has.
TEST(CoresTest, TheAffinityCountsNotTheMachine)
{
    EXPECT_GE(UsableCores(), 1);
    const std::optional<std::string> onOne = TextFromChild([] {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        CPU_SET(sched_getcpu(), &cores);
        if (::sched_setaffinity(0, sizeof cores, &cores) != 0)
            return std::string("cannot set the affinity");
        return std::to_string(UsableCores());
    });
    EXPECT_EQ(onOne, "1");
}

}  // namespace

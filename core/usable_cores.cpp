#include "core/usable_cores.h"

#include <algorithm>
#include <thread>

#include <sched.h>

int UsableCores()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0)
        return CPU_COUNT(&cpus);
    // A mask wider than cpu_set_t, or no answer: every core the system has.
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

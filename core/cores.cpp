#include "core/cores.h"

#include <algorithm>
#include <thread>

#include <sched.h>

int UsableCores()
{
    // A machine of more cores than a cpu_set_t holds falls back to them all.
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

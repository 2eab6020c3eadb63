// How many threads the parallel work should use.
#pragma once

// The cores this process may run on: the CPUs of its affinity mask, which a
// container's cpuset or taskset narrows and std::thread::hardware_concurrency
// ignores (more threads than cores only take turns). At least 1.
int UsableCores();

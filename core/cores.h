// How many threads the work is shared among.
#pragma once

// The cores this process may run on: those of its CPU affinity (taskset, a
// container's cpuset), not every core of the machine. At least 1.
int UsableCores();

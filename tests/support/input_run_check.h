// Rules that hold for any bytes given as "Input.txt", shared by the fuzz
// target and the replay of its findings in the test suite.
#pragma once

#include "core/work_state.h"

#include <string>
#include <string_view>

// Grids up to this size are also computed and written, so that extreme read
// values reach the error field and the slice formatter quickly.
inline constexpr int CheckedRunGridLimit = 3;

// Writes `bytes` as "Input.txt" in the working directory and runs ReadInput
// on it, then (for small grids) ComputeErrorGrid and WriteSliceFiles. Every
// number-like token of the bytes is also converted on its own and compared
// with a plain reading of the syntax. Returns what broke a rule, or an empty
// string. Memory faults are left to the sanitizers.
std::string CheckInputRun(std::string_view bytes, TWorkState& state);

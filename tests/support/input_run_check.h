// Rules that hold for any bytes given as "Input.txt", shared by the fuzz
// target and the replay of its findings in the test suite.
#pragma once

#include "core/work_state.h"

#include <cstdio>
#include <string>
#include <string_view>

// A hold on a file that passes within this long is no descriptor of ours
// left open, which would stay: something outside the process keeps the
// file referenced for an instant after it was closed. On a machine busy
// with builds and other fuzzers the checks met such holds a few times in
// millions of runs, on Input.txt just written or just read, and never on
// replaying the input. The reader rightly refuses the file while it lasts;
// the checks look past it.
inline constexpr int PassingHoldMilliseconds = 500;
// Says on standard error that such a hold passed, so that a fuzzing log
// shows how often and how long.
inline void NotePassingHold(const std::string& name, int milliseconds)
{
    if (milliseconds > 0)
        std::fprintf(stderr, "input check: %s was held for about %d ms\n", name.c_str(), milliseconds);
}

// Grids up to this size are also computed and written, so that extreme read
// values reach the error field and the slice formatter quickly.
inline constexpr int CheckedRunGridLimit = 3;

// Writes `bytes` as "Input.txt" in the working directory and runs ReadInput
// on it, then (for small grids) ComputeErrorGrid and WriteSliceFiles. Every
// number-like token of the bytes is also converted on its own and compared
// with a plain reading of the syntax. Returns what broke a rule, or an empty
// string. Memory faults are left to the sanitizers.
std::string CheckInputRun(std::string_view bytes, TWorkState& state);

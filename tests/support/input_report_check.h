// Rules for what a run tells about any bytes given as "Input.txt", shared by
// the report fuzz target and the replay of its corpus in the test suite:
// warnings and the line saying where a run failed name the input, never
// carry a control byte to the terminal, and a failure on readable input
// always says where.
#pragma once

#include "core/work_state.h"

#include <string>
#include <string_view>

// Writes `bytes` as "Input.txt" in the working directory, checks it as
// --check does and, for grids up to CheckedRunGridLimit, runs it with its
// report. Returns what broke a rule, or an empty string.
std::string CheckInputReport(std::string_view bytes, TWorkState& state);

// The rule for one line of text shown to the user; empty when it holds.
std::string ShownLineProblem(const std::string& line);

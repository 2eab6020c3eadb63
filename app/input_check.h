// Reading Input.txt alone, as a run's first step does, and saying what was
// read: for a user who wants to know what a run would compute before it
// writes anything.
#pragma once

#include "app/run_report.h"

#include <string>
#include <vector>

struct TInputCheck {
    TRunReport Report;               // warnings; where and why the reading failed
    std::vector<std::string> Lines;  // what was read, each value with its line
};

// Reads Input.txt into `state` and nothing more: no grid, no file.
TInputCheck CheckInput(TWorkState& state, const TReportOptions& options);

// The values a run with this error scale can give, and how the picture
// shows them, in words.
std::string ValueRangeText(double errorScale);

// The smallest value a positive error scale can give: the scale divided by
// the widest spread, 0.4 (direction components lie within -0.2 .. 0.2),
// rounded as a run rounds it.
double SmallestValue(double errorScale);

// The files a run writes besides the slice files, once it has succeeded:
// the pictures through Qt (when this build has them), the grid and the
// summary beside them on threads of their own.
#pragma once

#include "app/run_report.h"
#include "runner/options.h"
#include "runner/picture_output.h"

#include <string>
#include <vector>

// Writes every export the options ask for; `pictures` may be null when none
// is asked for. Each failure is told on standard error, in the order the
// options are listed; false when any failed. The files written go to
// `written`.
bool WriteExports(const TRunnerOptions& options, TPictureOutput* pictures, const TWorkState& state,
                  const TRunReport& report, std::vector<std::string>& written);

// axismap-plan without a verb: the window on a folder's plan, or with an
// export file the plan as a picture without a display.
#pragma once

#include <string>

// `folder` as given (empty: the working folder). Prints what went wrong
// on standard error, one line; returns the exit status.
int RunPlanProgram(const std::string& folder, const std::string& exportFile);

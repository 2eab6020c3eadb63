// The verbs of axismap-plan, a file each. Each takes the command line read,
// prints its table on standard output and what went wrong on standard
// error, and returns the program's exit status.
#pragma once

#include "planner/plan_command.h"

int RunScore(const TPlanCommandLine& line);
int RunCompare(const TPlanCommandLine& line);
int RunSuggest(const TPlanCommandLine& line);
int RunImprove(const TPlanCommandLine& line);
int RunRobust(const TPlanCommandLine& line);
int RunNew(const TPlanCommandLine& line);
int RunAdd(const TPlanCommandLine& line);
// Without a verb: the planner's window, in a build that has one.
int RunWithoutVerb(const TPlanCommandLine& line);

// The verb that `line` names; Ctrl+C stops its work from here on.
int RunVerb(const TPlanCommandLine& line);

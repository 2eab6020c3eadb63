// axismap-plan: where to put anchors in a room, on the command line.
#include "planner/verbs.h"

namespace {

int PlannerMain(int argc, char** argv)
{
    TPlanCommandLine line;
    const TCommandLineEnd end = ReadPlanCommandLine(ArgumentsOf(argc, argv), line);
    if (end.Ends())
        return Finish(end);
    return RunVerb(line);
}

}  // namespace

// A table or CSV that never reached its reader is a failed answer, not a
// success.
int main(int argc, char** argv) { return WithStandardOutputWritten("axismap-plan", PlannerMain(argc, argv)); }

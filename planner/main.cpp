// axismap-plan: where to put anchors in a room, on the command line.
#include "planner/verbs.h"

int main(int argc, char** argv)
{
    TPlanCommandLine line;
    const TCommandLineEnd end = ReadPlanCommandLine(ArgumentsOf(argc, argv), line);
    if (end.Ends())
        return Finish(end);
    return RunVerb(line);
}

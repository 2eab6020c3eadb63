// A build with the planner's window: without a verb, it opens.
#include "plan_window/plan_program.h"
#include "planner/verbs.h"

int RunWithoutVerb(const TPlanCommandLine& line)
{
    return RunPlanProgram(line.WindowFolder, line.Export);
}

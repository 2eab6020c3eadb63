// A build without the planner's window: the verbs are all there is.
#include "planner/console.h"
#include "planner/verbs.h"

int RunWithoutVerb(const TPlanCommandLine&)
{
    return Fail("this build has no planner window; give a verb: score, compare, suggest, improve, robust or new "
                "(axismap-plan --help tells more)");
}

/*
 * Hands the command line to the function whose table name equals the verb exactly and returns its
 * exit status; an empty verb goes to RunWithoutVerb before CatchInterrupt is called, an unmatched
 * one to Fail.
 */
#include "planner/verbs.h"

#include "planner/console.h"

int RunVerb(const TPlanCommandLine& line)
{
    if (line.Verb.empty())
        return RunWithoutVerb(line);
    CatchInterrupt();
    const struct {
        const char* Name;
        int (*Run)(const TPlanCommandLine&);
    } verbs[] = {{"score", RunScore},     {"compare", RunCompare}, {"suggest", RunSuggest},
                 {"improve", RunImprove}, {"robust", RunRobust},   {"new", RunNew},
                 {"add", RunAdd}};
    for (const auto& verb : verbs)
        if (line.Verb == verb.Name)
            return verb.Run(line);
    return Fail("no verb " + line.Verb);
}

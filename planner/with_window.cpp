// A build with the planner's window: without a verb, its module is loaded
// and opens it.
#include "app/program_module.h"
#include "planner/console.h"
#include "planner/verbs.h"
#include "planner/window_module.h"

int RunWithoutVerb(const TPlanCommandLine& line)
{
    const TOutcome<TLoadedModule> module = LoadProgramModule(PlanWindowModuleName, "the planner's window");
    if (!module)
        return Fail(module.Why() + "; the verbs work without it (axismap-plan --help tells more)");
    auto entry = reinterpret_cast<TPlanWindowEntry>(ModuleEntry(module.Value(), PlanWindowEntryName));
    if (entry == nullptr)
        return Fail("the planner's window " + module.Value().Place + " has no entry " + PlanWindowEntryName);
    return entry(line.WindowFolder.c_str(), line.Export.c_str());
}

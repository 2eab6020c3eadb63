// The module of the planner's window (window_module.h): its entry only;
// the window is plan_window/.
#include "planner/window_module.h"

#include "plan_window/plan_program.h"

#include <type_traits>

extern "C" [[gnu::visibility("default")]] int AxismapPlanWindow(const char* folder, const char* exportFile)
{
    static_assert(std::is_same_v<decltype(&AxismapPlanWindow), TPlanWindowEntry>);
    return RunPlanProgram(folder, exportFile);
}

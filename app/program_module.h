// A module of the program's own (a shared object of its code that needs
// Qt), found beside the program in the build or in the installed library
// folder, and loaded only when what it does is asked for: the runs and
// verbs that need no Qt then load none of its libraries.
#pragma once

#include "core/outcome.h"

#include <string>

struct TLoadedModule {
    void* Handle = nullptr;  // never unloaded: code of it is in use
    std::string Place;
};

// Loads `fileName` ("axismap-pictures.so") from beside the program or from
// ../lib/axismap. `what` names it in the refusals: "the picture module is
// missing (looked for A, B)", "the picture module cannot be loaded (why)".
TOutcome<TLoadedModule> LoadProgramModule(const std::string& fileName, const std::string& what);

// The address of `entry` in a loaded module, or null.
void* ModuleEntry(const TLoadedModule& module, const char* entry);

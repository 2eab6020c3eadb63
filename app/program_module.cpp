/*
 * Looks for a shared library beside the running executable, then in ../lib/axismap, loads it with
 * dlopen and finds its entries by name. The first place where the file exists decides: if loading
 * fails there, the next is not tried.
 */
#include "app/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace {

// The folder of the running program, or empty.
std::string ProgramFolder()
{
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string program(path, std::size_t(length));
    return program.substr(0, program.rfind('/'));
}

}  // namespace

TOutcome<TLoadedModule> LoadProgramModule(const std::string& fileName, const std::string& what)
{
    const std::string folder = ProgramFolder();
    std::vector<std::string> places;
    // Without the program's folder there is no place to look, and the module is reported missing.
    if (!folder.empty())
        places = {folder + "/" + fileName, folder + "/../lib/axismap/" + fileName};
    std::string tried;
    for (const std::string& place : places) {
        if (::access(place.c_str(), F_OK) != 0) {
            tried += (tried.empty() ? "" : ", ") + place;
            continue;
        }
        void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return Problem(what + " cannot be loaded (" + std::string(::dlerror()) + ")");
        return TLoadedModule{handle, place};
    }
    return Problem(what + " is missing (looked for " + tried + ")");
}

void* ModuleEntry(const TLoadedModule& module, const char* entry) { return ::dlsym(module.Handle, entry); }

// Loads the picture module beside the runner (in the build) or in the
// installed library folder, only when a picture is asked for: Qt's libraries
// then cost nothing to the runs that draw none.
#include "runner/picture_output.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr const char* ModuleName = "axismap-pictures.so";

// The folder of the running program, or empty.
std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string program(path, std::size_t(length));
    return program.substr(0, program.rfind('/'));
}

std::vector<std::string> ModulePlaces()
{
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return {};
    return {folder + "/" + ModuleName, folder + "/../lib/axismap/" + ModuleName};
}

}  // namespace

TOutcome<std::unique_ptr<TPictureOutput>> CreatePictureOutput(char* programName)
{
    std::string tried;
    for (const std::string& place : ModulePlaces()) {
        if (::access(place.c_str(), F_OK) != 0) {
            tried += (tried.empty() ? "" : ", ") + place;
            continue;
        }
        // Never unloaded: the picture output's code lives in it.
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return Problem("the picture module cannot be loaded (" + std::string(::dlerror()) + ")");
        auto entry = reinterpret_cast<TPictureModuleEntry>(::dlsym(module, PictureModuleEntryName));
        if (entry == nullptr)
            return Problem("the picture module " + place + " has no entry " + PictureModuleEntryName);
        return std::unique_ptr<TPictureOutput>(entry(programName));
    }
    return Problem("the picture module is missing (looked for " + tried + ")");
}

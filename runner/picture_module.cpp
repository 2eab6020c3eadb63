// Loads the picture module beside the runner (in the build) or in the
// installed library folder, only when a picture is asked for: Qt's libraries
// then cost nothing to the runs that draw none.
#include "runner/picture_output.h"

#include "app/program_module.h"

TOutcome<std::unique_ptr<TPictureOutput>> CreatePictureOutput(char* programName)
{
    const TOutcome<TLoadedModule> module = LoadProgramModule("axismap-pictures.so", "the picture module");
    if (!module)
        return Problem(module.Why());
    auto entry = reinterpret_cast<TPictureModuleEntry>(ModuleEntry(module.Value(), PictureModuleEntryName));
    if (entry == nullptr)
        return Problem("the picture module " + module.Value().Place + " has no entry " + PictureModuleEntryName);
    return std::unique_ptr<TPictureOutput>(entry(programName));
}

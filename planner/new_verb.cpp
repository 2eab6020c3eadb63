// new: a folder with a Room.toml and an Input.txt without anchors.
#include "core/input_file.h"
#include "plan/new_plan.h"
#include "plan/plan_folder.h"
#include "plan/room_file.h"
#include "planner/console.h"
#include "planner/verbs.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

int RunNew(const TPlanCommandLine& line)
{
    const std::string& folder = line.Folders.front();
    const TOutcome<TNewPlan> plan = NewPlan(line.Size, line.Step);
    if (!plan)
        return Fail(plan.Why());
    const std::string roomPath = FileInFolder(folder, RoomFileName);
    const std::string inputPath = FileInFolder(folder, InputFileName);
    std::error_code error;
    // A plan that exists is never written over.
    for (const std::string& path : {inputPath, roomPath})
        if (fs::exists(fs::symlink_status(path, error)))
            return Fail(path + " exists already; new makes a plan only where there is none");
    if (fs::create_directories(folder, error); error)
        return Fail("cannot create the folder " + folder + ": " + error.message());
    if (!fs::is_directory(folder, error))
        return Fail(folder + " is no folder");
    if (const TOutcome<void> written = WriteRoomText(roomPath, plan.Value().RoomText); !written)
        return Fail(written.Why());
    if (const TOutcome<void> written = WriteInputFile(inputPath, plan.Value().Input); !written)
        return Fail(written.Why());
    const TInput& input = plan.Value().Input;
    std::printf("Created %s: Room.toml for a room of %s at %s m per grid unit, Input.txt with grid size %d and "
                "no anchors.\n",
                folder.c_str(), SizeText(line.Size).c_str(), MetresText(*plan.Value().Room.Step).c_str(),
                int(input.GridSize));
    return ExitSucceeded;
}

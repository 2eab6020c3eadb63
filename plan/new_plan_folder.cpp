/*
 * Makes a plan on disk in an order that puts the checks first: the plan is computed, both paths
 * are looked up, the folder is created, and then Room.toml and Input.txt are written. An empty
 * folder name means the working folder, which is neither created nor checked.
 */
#include "plan/new_plan_folder.h"

#include "core/input_file.h"
#include "plan/plan_folder.h"
#include "plan/room_file.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TOutcome<TNewPlan> CreatePlanFolder(const std::string& folder, const TPoint3& size, std::optional<double> step)
{
    TOutcome<TNewPlan> plan = NewPlan(size, step);
    if (!plan)
        return plan;
    const std::string roomPath = FileInFolder(folder, RoomFileName);
    const std::string inputPath = FileInFolder(folder, InputFileName);
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing.
    for (const std::string& path : {inputPath, roomPath})
        if (fs::exists(fs::symlink_status(path, error)))
            return Problem(path + " exists already; a new plan is made only where there is none");
    // The error decides, not the result: create_directories also returns false for a folder that
    // is there already.
    if (!folder.empty() && (fs::create_directories(folder, error), error))
        return Problem("cannot create the folder " + folder + ": " + error.message());
    if (!folder.empty() && !fs::is_directory(folder, error))
        return Problem(folder + " is no folder");
    if (const TOutcome<void> written = WriteRoomText(roomPath, plan.Value().RoomText); !written)
        return Problem(written.Why());
    if (const TOutcome<void> written = WriteInputFile(inputPath, plan.Value().Input); !written)
        return Problem(written.Why());
    return plan;
}

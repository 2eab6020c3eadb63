/*
 * Writes a new plan to a folder, or adds only the room where an input is already there. The plan
 * is built before the disk is touched, so a refused size or step leaves no trace, and both file
 * checks come before the first write.
 */
#include "plan/new_plan_folder.h"

#include "core/input_file.h"
#include "plan/plan_folder.h"
#include "plan/room_file.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TOutcome<TCreatedPlan> CreatePlanFolder(const std::string& folder, const TPoint3& size, std::optional<double> step)
{
    TOutcome<TNewPlan> plan = NewPlan(size, step);
    if (!plan)
        return Problem(plan.Why());
    TCreatedPlan created{std::move(plan).Value()};
    const std::string roomPath = FileInFolder(folder, RoomFileName);
    const std::string inputPath = FileInFolder(folder, InputFileName);
    std::error_code error;
    // symlink_status looks at the link itself, so even a link that leads nowhere counts as
    // existing and is not written through.
    if (fs::exists(fs::symlink_status(roomPath, error)))
        return Problem(roomPath + " exists already; a new plan is made only where there is none");
    if (fs::exists(fs::symlink_status(inputPath, error))) {
        // A layout made without a room (for axismap, say): the room joins it.
        TOutcome<TInput> input = LoadFolderInput(folder);
        // Read before the room is written, so a refusal here leaves the folder as it was.
        if (!input)
            return Problem(input.Why());
        if (const TOutcome<void> written = WriteRoomText(roomPath, created.Plan.RoomText); !written)
            return Problem(written.Why());
        created.Plan.Input = std::move(input).Value();
        created.RoomOnly = true;
        return created;
    }
    // create_directories also returns false for a folder that exists, so the error code decides,
    // not the result.
    if (!folder.empty() && (fs::create_directories(folder, error), error))
        return Problem("cannot create the folder " + folder + ": " + error.message());
    if (!folder.empty() && !fs::is_directory(folder, error))
        return Problem(folder + " is no folder");
    if (const TOutcome<void> written = WriteRoomText(roomPath, created.Plan.RoomText); !written)
        return Problem(written.Why());
    if (const TOutcome<void> written = WriteInputFile(inputPath, created.Plan.Input); !written)
        return Problem(written.Why());
    return created;
}

// new: a folder with a Room.toml and an Input.txt without anchors, or only
// a Room.toml beside an Input.txt made without one.
#include "plan/layout.h"
#include "plan/new_plan_folder.h"
#include "plan/plan_folder.h"
#include "plan/room_file.h"
#include "planner/console.h"
#include "planner/verbs.h"

#include <cstdio>

int RunNew(const TPlanCommandLine& line)
{
    const std::string& folder = line.Folders.front();
    const TOutcome<TCreatedPlan> created = CreatePlanFolder(folder, line.Size, line.Step);
    if (!created)
        return Fail(created.Why());
    const TNewPlan& plan = created.Value().Plan;
    const TInput& input = plan.Input;
    if (!created.Value().RoomOnly) {
        std::printf("Created %s: Room.toml for a room of %s at %s m per grid unit, Input.txt with grid size %d and "
                    "no anchors.\n",
                    folder.c_str(), SizeText(line.Size).c_str(), MetresText(*plan.Room.Step).c_str(),
                    int(input.GridSize));
        return ExitSucceeded;
    }
    std::printf("Created %s for a room of %s at %s m per grid unit, beside its Input.txt, kept as it is (%d "
                "anchors).\n",
                FileInFolder(folder, RoomFileName).c_str(), SizeText(line.Size).c_str(),
                MetresText(*plan.Room.Step).c_str(), int(AnchorsOf(input).size()));
    if (const TOutcome<TRoom> room = ResolveRoom(plan.Room))
        for (const std::string& warning : FolderWarnings(folder, room.Value(), input))
            Warn(warning);
    return ExitSucceeded;
}

// new: a folder with a Room.toml and an Input.txt without anchors, or only
// a Room.toml beside an Input.txt made without one.
#include "app/option_table.h"
#include "output/shortest_number.h"
#include "plan/layout.h"
#include "plan/new_plan_folder.h"
#include "plan/plan_folder.h"
#include "plan/room_file.h"
#include "planner/console.h"
#include "planner/verbs.h"

#include <cstdio>
#include <string_view>

// Creates the folder first and then tells what was made. The two messages differ by whether an
// Input.txt was already there; the warnings after them do not change the exit status, as the files
// are written by then.
int RunNew(const TPlanCommandLine& line)
{
    const std::string& folder = line.Folders.front();
    const TOutcome<TCreatedPlan> created = CreatePlanFolder(folder, line.Size, line.Step);
    if (!created) {
        // A step that does not fit is the command line's to mend.
        constexpr std::string_view StepKey = "room.step: ";
        // The key's prefix is cut off and the option named in its place, since the reader typed
        // --step and has no Room.toml to look into. Without --step the same problem is an ordinary
        // failure.
        if (line.Step && created.Why().starts_with(StepKey))
            return Finish(BadOption(std::string(PlanProgram) + " new",
                                    "'--step " + ShortestNumberText(*line.Step) + "': " +
                                        created.Why().substr(StepKey.size())));
        return Fail(created.Why());
    }
    const TNewPlan& plan = created.Value().Plan;
    const TInput& input = plan.Input;
    // The step printed is the plan's own and not line.Step, which is empty when the option was not
    // given.
    if (!created.Value().RoomOnly) {
        std::printf("Created %s: Room.toml for a room of %s at %s m per grid unit, Input.txt with grid size %d and "
                    "no anchors.\n",
                    folder.c_str(), SizeText(line.Size).c_str(), MetresText(*plan.Room.Step).c_str(),
                    int(input.GridSize));
        if (const TOutcome<TRoom> room = ResolveRoom(plan.Room))
            if (const std::optional<std::string> thin = ThinRegionNote(room.Value()))
                Warn(FileInFolder(folder, RoomFileName) + ": " + *thin);
        return ExitSucceeded;
    }
    std::printf("Created %s for a room of %s at %s m per grid unit, beside its Input.txt, kept as it is (%d "
                "anchors).\n",
                FileInFolder(folder, RoomFileName).c_str(), SizeText(line.Size).c_str(),
                MetresText(*plan.Room.Step).c_str(), int(AnchorsOf(input).size()));
    // Here the anchors were placed before the room was described, so the two are checked against
    // each other.
    if (const TOutcome<TRoom> room = ResolveRoom(plan.Room))
        for (const std::string& warning : FolderWarnings(folder, room.Value(), input))
            Warn(warning);
    return ExitSucceeded;
}

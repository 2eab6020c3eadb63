/*
 * Gathers a folder's Input.txt and Room.toml into one TPlanFolder and builds the changed inputs a
 * planner writes back. LoadPlanFolder checks the folder, reads the input through LoadFolderInput,
 * then the room, and stops at the first problem with a message that names the file by its path.
 * FolderWarnings works on the pair once loaded and collects notes instead of failing. The two
 * InputWith functions copy the loaded input, raise its grid to the room's and change points in the
 * copy, so the TPlanFolder stays as read.
 */
#include "plan/plan_folder.h"

#include "app/input_loading.h"
#include "app/input_warnings.h"
#include "core/input_file.h"
#include "plan/layout.h"
#include "plan/room_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The input with its grid size raised to cover the room, if it did not.
TInput CoveringRoom(TInput input, const TRoom& room)
{
    // The size is raised and not lowered: 60 against a room of 81 becomes 81, while 120 stays 120.
    input.GridSize = std::max(input.GridSize, std::int32_t(room.GridSize));
    return input;
}

}  // namespace

std::string FileInFolder(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string(name) : (fs::path(folder) / name).string();
}

std::string FolderText(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

std::vector<std::string> FolderWarnings(const std::string& folder, const TRoom& room, const TInput& input)
{
    // The reader's warnings and the notes that begin with "Input.txt's"
    // name the file themselves.
    const std::string within = folder.empty() ? "" : folder + "/";
    std::vector<std::string> warnings;
    for (const std::string& warning : InputReadingWarnings(input))
        warnings.push_back(within + warning);
    if (std::optional<std::string> note = GridCoverageNote(room, input))
        warnings.push_back(within + *note + "; the figures are of that grid, beyond what a run of this file "
                                            "computes, and what is written carries that size");
    if (std::optional<std::string> note = ThinRegionNote(room))
        warnings.push_back(FileInFolder(folder, RoomFileName) + ": " + *note);
    if (std::optional<std::string> note = UnsetStepNote(room, input))
        warnings.push_back(FileInFolder(folder, RoomFileName) + " " + *note);
    if (std::optional<std::string> note = ThresholdReachNote(room, input.ErrorScale))
        warnings.push_back(FileInFolder(folder, RoomFileName) + ": " + *note);
    if (std::optional<std::string> note = ErrorScaleNote(input.ErrorScale))
        warnings.push_back(within + *note);
    if (std::optional<std::string> note = AnchorsOutsideNote(room, input))
        warnings.push_back(FileInFolder(folder, InputFileName) + ": " + *note);
    return warnings;
}

TOutcome<TInput> LoadFolderInput(const std::string& folder)
{
    TOutcome<TInput> input = LoadInput(folder.empty() ? std::string(".") : folder);
    if (input)
        return input;
    // The reader names the file alone; a planner may have several open.
    const std::string& why = input.Why();
    return Problem(why.starts_with(InputFileName) ? FileInFolder(folder, InputFileName) + why.substr(9) : why);
}

TOutcome<TPlanFolder> LoadPlanFolder(const std::string& folder)
{
    std::error_code error;
    if (!folder.empty() && !fs::is_directory(folder, error))
        return Problem(folder + (fs::exists(folder, error) ? " is no folder" : " does not exist"));
    TOutcome<TInput> input = LoadFolderInput(folder);
    if (!input)
        return Problem(input.Why());
    const std::string roomPath = FileInFolder(folder, RoomFileName);
    // exists follows a link and calls a broken one absent, so this test must come before the next
    // one, which would report the file as missing though a link of that name is there.
    if (fs::is_symlink(fs::symlink_status(roomPath, error)) && !fs::exists(roomPath, error))
        return Problem(roomPath + ": a link to a file that does not exist, or a circle of links");
    if (!fs::exists(roomPath, error))
        return Problem(roomPath + ": missing; beside Input.txt it says at least [room] size = [x, y, z] in "
                                  "metres (axismap-plan new makes both files)");
    TOutcome<TRoom> room = ReadRoomFile(roomPath);
    if (!room)
        return Problem(room.Why());
    return TPlanFolder{folder, std::move(input).Value(), std::move(room).Value()};
}

std::vector<std::string> AnchorNames(const TInput& input)
{
    std::vector<std::string> names;
    // The anchors stand first in Points, so an anchor's index is also its point's index.
    for (std::size_t a = 0; a < AnchorsOf(input).size(); ++a)
        names.push_back(PointName(input.Points[a]));
    return names;
}

TInput InputWithChoices(const TPlanFolder& folder, const std::vector<TChoice>& choices)
{
    TInput input = CoveringRoom(folder.Input, folder.Room);
    for (const TChoice& choice : choices) {
        TInputPoint point;
        point.Pos = choice.Candidate.Grid;
        point.Rest = RestNaming(choice.Name);
        input.Points.push_back(point);
        ++input.RefCount;
    }
    return input;
}

TInput InputWithAnchorsAt(const TPlanFolder& folder, const std::vector<TPoint3>& anchors)
{
    TInput input = CoveringRoom(folder.Input, folder.Room);
    // Both sizes bound the loop: surplus positions are ignored, and points past the last position
    // keep theirs.
    for (std::size_t a = 0; a < anchors.size() && a < input.Points.size(); ++a)
        input.Points[a].Pos = anchors[a];
    return input;
}

bool IsFoldersInput(const std::string& path, const std::string& folder)
{
    std::error_code error;
    // Compares the files themselves, so a link or another spelling of the path matches; where the
    // comparison fails, as for a file not yet there, the answer is false.
    return fs::equivalent(path, FileInFolder(folder, InputFileName), error);
}

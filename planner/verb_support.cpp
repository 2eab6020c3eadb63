#include "planner/verb_support.h"

#include "app/output_file_check.h"
#include "core/input_file.h"
#include "plan/layout.h"
#include "plan/mounts.h"
#include "plan/room_file.h"
#include "planner/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <stdio_ext.h>

std::string FolderOf(const TPlanCommandLine& line) { return line.Folders.empty() ? "" : line.Folders.front(); }

std::optional<TPlanFolder> LoadFolder(const std::string& folder)
{
    TOutcome<TPlanFolder> loaded = LoadPlanFolder(folder);
    if (!loaded) {
        Fail(loaded.Why());
        return std::nullopt;
    }
    for (const std::string& warning : FolderWarnings(folder, loaded.Value().Room, loaded.Value().Input))
        Warn(warning);
    return std::move(loaded).Value();
}

namespace {

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// A --write that would put an Input.txt over a file the plan cannot do
// without: a room file, or the list `add` reads.
std::optional<std::string> WriteOverProblem(const TPlanCommandLine& line, const std::string& folder)
{
    const std::string room = FileInFolder(folder, RoomFileName);
    if (SameFile(line.Write, room))
        return "'--write' names " + room + ", the folder's room file: give a file for the layout, such as " +
               FileInFolder(folder, InputFileName) + " with --in-place";
    if (fs::path(line.Write).filename() == RoomFileName)
        return "'--write' names " + line.Write + ", a room file: the layout is an Input.txt";
    if (!line.List.empty() && line.List != "-" && SameFile(line.Write, line.List))
        return "'--write' names " + line.List + ", the list of anchors being added: give another file";
    return std::nullopt;
}

// The Room.toml beside a --write target in another folder than the plan's;
// empty where there is none.
std::string RoomBesideTarget(const std::string& target, const TPlanFolder& plan)
{
    if (target.empty())
        return "";
    const std::string beside = (fs::path(target).parent_path() / RoomFileName).string();
    std::error_code error;
    if (!fs::exists(beside, error) || SameFile(beside, FileInFolder(plan.Folder, RoomFileName)))
        return "";
    return beside;
}

// The room beside a --write target when its grid units mean other metres
// than the plan's: the anchors would land elsewhere.
std::optional<std::string> TargetRoomProblem(const std::string& target, const TPlanFolder& plan)
{
    const std::string beside = RoomBesideTarget(target, plan);
    if (beside.empty())
        return std::nullopt;
    const TOutcome<TRoom> room = ReadRoomFile(beside);
    if (!room || room.Value().Step == plan.Room.Step)
        return std::nullopt;
    return "'--write' names " + target + ", whose room takes " + MetresText(room.Value().Step) +
           " m per grid unit; this layout's grid units are " + MetresText(plan.Room.Step) +
           " m, so its anchors would land elsewhere in that room: write into a folder with the same step";
}

// What the plan written into another plan's folder means there: anchors
// outside that room, or a room file that does not read.
void WarnOfTheRoomThere(const TLayoutWork& work, const TInput& layout)
{
    const std::string beside = RoomBesideTarget(work.Target, work.Plan);
    if (beside.empty())
        return;
    const TOutcome<TRoom> room = ReadRoomFile(beside);
    if (!room)
        return Warn(room.Why() + "; so what was written was not checked against that room");
    if (const std::optional<std::string> outside = AnchorsOutsideNote(room.Value(), layout))
        Warn(work.Target + " beside " + beside + ": " + *outside);
}

}  // namespace

TOutcome<std::string> LayoutTarget(const TPlanCommandLine& line, const std::string& folder)
{
    const std::string own = FileInFolder(folder, InputFileName);
    if (line.Write.empty() && !line.InPlace)
        return std::string();
    if (!line.Write.empty()) {
        if (std::optional<std::string> problem = WriteOverProblem(line, folder))
            return Problem(*problem);
        const bool isOwn = IsFoldersInput(line.Write, folder);
        if (isOwn && !line.InPlace)
            return Problem("'--write' names " + own + ", the folder's own Input.txt: add --in-place to write over it");
        if (!isOwn && line.InPlace)
            return Problem("'--in-place' writes " + own + " and '--write' names another file: give one of them");
        if (!isOwn)
            return line.Write;  // checked with the options
    }
    // The folder's own Input.txt, checked before the work as any other.
    if (std::string problem = OutputFileProblem("--in-place", own, own); !problem.empty())
        return Problem(problem);
    return line.Write.empty() ? own : line.Write;
}

std::optional<TLayoutWork> StartLayoutWork(const TPlanCommandLine& line, int& exit)
{
    const std::string folder = FolderOf(line);
    const TOutcome<std::string> target = LayoutTarget(line, folder);
    if (!target) {
        exit = Finish(BadOption(std::string(PlanProgram) + " " + line.Verb, target.Why()));
        return std::nullopt;
    }
    TFolderLock lock;
    if (line.InPlace) {
        lock = TFolderLock::Take(folder, [&folder] {
            std::fprintf(stderr, "%s: waiting for the other change of %s to end\n", PlanProgram,
                         FileInFolder(folder, InputFileName).c_str());
        });
        if (Interrupted() && !lock.Held()) {
            exit = ReportInterrupted();
            return std::nullopt;
        }
    }
    std::optional<TPlanFolder> plan = LoadFolder(folder);
    if (!plan) {
        exit = ExitFailed;
        return std::nullopt;
    }
    if (std::optional<std::string> problem = TargetRoomProblem(target.Value(), *plan)) {
        exit = Finish(BadOption(std::string(PlanProgram) + " " + line.Verb, *problem));
        return std::nullopt;
    }
    if (std::optional<std::string> note = MountsNote(plan->Room))
        Warn(FileInFolder(folder, RoomFileName) + ": " + *note);
    return TLayoutWork{std::move(*plan), target.Value(), std::move(lock)};
}

int WriteLayout(const TLayoutWork& work, const TInput& layout)
{
    if (work.Target.empty()) {
        std::printf("Not written: --write FILE or --in-place writes this layout.\n");
        return ExitSucceeded;
    }
    if (Interrupted())
        return ReportInterrupted();
    // What was shown reaches its reader before the file changes: a reader
    // gone (a pipe closed early) ends the program with nothing written, not
    // once the file is, which a script would take for a failed change.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        __fpurge(stdout);  // said here once, not again at the end
        std::clearerr(stdout);
        return Fail(std::string("cannot write to standard output: ") + std::strerror(error) + "; nothing was written");
    }
    // A file written into another folder waits there as an --in-place
    // change does, so that a run there is not written under.
    TFolderLock there;
    if (!work.Lock.Held()) {
        const std::string folder = fs::path(work.Target).parent_path().string();
        there = TFolderLock::Take(folder, [&work] {
            std::fprintf(stderr, "%s: waiting for the other change of %s to end\n", PlanProgram, work.Target.c_str());
        });
        if (Interrupted() && !there.Held())
            return ReportInterrupted();
    }
    if (const TOutcome<void> written = WriteInputFile(work.Target, layout); !written)
        return Fail(written.Why());
    std::printf("Wrote %s.\n", work.Target.c_str());
    WarnOfTheRoomThere(work, layout);
    return ExitSucceeded;
}

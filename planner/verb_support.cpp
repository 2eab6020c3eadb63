#include "planner/verb_support.h"

#include "app/output_file_check.h"
#include "core/input_file.h"
#include "plan/layout.h"
#include "plan/mounts.h"
#include "plan/room_file.h"
#include "planner/console.h"

#include <cstdio>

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

TOutcome<std::string> LayoutTarget(const TPlanCommandLine& line, const std::string& folder)
{
    const std::string own = FileInFolder(folder, InputFileName);
    if (line.Write.empty() && !line.InPlace)
        return std::string();
    if (!line.Write.empty()) {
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
    std::optional<TPlanFolder> plan = LoadFolder(folder);
    if (!plan) {
        exit = ExitFailed;
        return std::nullopt;
    }
    if (std::optional<std::string> note = MountsNote(plan->Room))
        Warn(FileInFolder(folder, RoomFileName) + ": " + *note);
    return TLayoutWork{std::move(*plan), target.Value()};
}

int WriteLayout(const TLayoutWork& work, const TInput& layout)
{
    if (work.Target.empty())
        return ExitSucceeded;
    if (Interrupted())
        return ReportInterrupted();
    if (const TOutcome<void> written = WriteInputFile(work.Target, layout); !written)
        return Fail(written.Why());
    std::printf("Wrote %s.\n", work.Target.c_str());
    return ExitSucceeded;
}

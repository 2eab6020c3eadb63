// score: the goal's measure and the figures of one or several layouts.
#include "plan/score.h"
#include "planner/console.h"
#include "planner/verb_support.h"
#include "planner/verbs.h"

#include <cstdio>

int RunScore(const TPlanCommandLine& line)
{
    const std::vector<std::string> given = line.Folders.empty() ? std::vector<std::string>{""} : line.Folders;
    // A folder that does not read is said and left out: the others are
    // still ranked (as score layouts/*/ asks), and the status says one failed.
    std::vector<TPlanFolder> folders;
    std::vector<std::string> names;
    bool allRead = true;
    for (const std::string& folder : given) {
        std::optional<TPlanFolder> loaded = LoadFolder(folder);
        if (!loaded) {
            allRead = false;
            continue;
        }
        folders.push_back(std::move(*loaded));
        names.push_back(FolderText(folder));
    }
    if (folders.empty())
        return ExitFailed;
    std::vector<TLayoutToScore> layouts;
    for (const TPlanFolder& folder : folders)
        layouts.push_back({&folder.Room, &folder.Input});
    TOutcome<TScoreBoard> board = [&] {
        TProgressReport progress("score");
        return ScoreLayouts(layouts, {.AllRows = line.All}, progress.Callback());
    }();
    if (Interrupted())
        return ReportInterrupted();
    if (!board)
        return Fail(board.Why());
    if (const std::optional<std::string> note = OtherGoalNote(names, board.Value()))
        Warn(*note);
    const std::string table =
        line.Csv ? ScoreBoardCsv(names, board.Value(), given.size() > 1) : ScoreBoardText(names, board.Value());
    std::fputs(table.c_str(), stdout);
    return allRead ? ExitSucceeded : ExitFailed;
}

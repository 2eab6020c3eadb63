// compare: two layouts side by side, and B - A for ParaView.
#include "plan/compare.h"
#include "planner/console.h"
#include "planner/verb_support.h"
#include "planner/verbs.h"

#include <cstdio>

int RunCompare(const TPlanCommandLine& line)
{
    const std::optional<TPlanFolder> a = LoadFolder(line.Folders[0]);
    if (!a)
        return ExitFailed;
    const std::optional<TPlanFolder> b = LoadFolder(line.Folders[1]);
    if (!b)
        return ExitFailed;
    // Checked before the comparison, so that a --vti that cannot be met fails at once and not
    // after the work.
    if (!line.Vti.empty() && !SameGrid(a->Room, b->Room))
        return Fail("--vti: " + std::string(NoCommonGrid));
    if (const std::optional<std::string> note = DifferentRegionsNote(a->Room, b->Room))
        Warn(*note);
    const TOutcome<TComparison> comparison = CompareLayouts(a->Room, a->Input, b->Room, b->Input);
    // Asked before the result is looked at, so that Ctrl+C ends with its own exit status and not
    // as a failed comparison.
    if (Interrupted())
        return ReportInterrupted();
    if (!comparison)
        return Fail(comparison.Why());
    const std::string text = ComparisonText(FolderText(a->Folder), FolderText(b->Folder), comparison.Value());
    std::fputs(text.c_str(), stdout);
    if (line.Vti.empty())
        return ExitSucceeded;
    // Once more before the file is begun, as the message says that nothing was written; the
    // figures have already been printed by then.
    if (Interrupted())
        return ReportInterrupted();
    if (const TOutcome<void> written = WriteDifferenceVti(line.Vti, comparison.Value()); !written)
        return Fail("--vti: " + written.Why());
    std::printf("Wrote B - A to %s.\n", line.Vti.c_str());
    return ExitSucceeded;
}

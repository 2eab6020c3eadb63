// add: anchors in metres from a list (a survey's measured places, a
// spreadsheet's columns) appended to the layout, with no grid units typed.
#include "output/map_rows.h"
#include "plan/anchor_list.h"
#include "plan/layout.h"
#include "plan/suggest.h"
#include "planner/console.h"
#include "planner/verb_support.h"
#include "planner/verbs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Far more than fifty anchors' lines need.
constexpr std::size_t ListLimit = 1 << 20;

// The list as its messages name it.
std::string ListName(const std::string& list) { return list == "-" ? std::string("standard input") : list; }

// Reads the whole list into memory, from the file or from standard input for "-". The size is
// checked after each block, so that endless input is refused soon after the limit instead of
// filling the memory.
TOutcome<std::string> ListText(const std::string& list)
{
    const bool standardInput = list == "-";
    const std::string name = ListName(list);
    std::error_code error;
    // Asked before opening, because on Linux a folder can open like a file and fail only when it
    // is read. With the error code, a path that cannot be examined counts as no folder and is left
    // to the open below to report.
    if (!standardInput && std::filesystem::is_directory(list, error))
        return Problem(name + ": is a folder, not a list of anchors (the list comes first: add LIST [FOLDER])");
    std::ifstream file;
    if (!standardInput) {
        // Cleared first, so that the message cannot quote the error of some earlier call; a stream
        // need not set errno when it fails to open.
        errno = 0;
        file.open(list, std::ios::binary);
        if (!file)
            return Problem(name + ": cannot be read" + (errno != 0 ? ": " + std::string(std::strerror(errno)) : ""));
    }
    std::istream& in = standardInput ? std::cin : file;
    std::string text;
    char buffer[1 << 16];
    // The last block is usually short: read() then fails, but gcount() still tells how many bytes
    // came, and they must be kept. The next round reads nothing and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, std::size_t(in.gcount()));
        if (text.size() > ListLimit)
            return Problem(name + ": more than 1 MB, too long for a list of anchors");
    }
    if (in.bad())
        return Problem(name + ": cannot be read");
    return text;
}

// `first` is the index of the first added anchor; those from there to the end of the layout are
// listed, in metres and in grid units.
std::string AddedText(const TLayoutEditor& layout, int first, const TFigures& before, const TFigures& after,
                      const std::string& list)
{
    const TGoal& goal = layout.Room().Goal;
    std::string text = GoalOverRegionText(layout.Room()) + ". Figures of " + MapRowInfo(goal.Row).Word + ":\n";
    text += Padded("", 8) + FiguresColumnsHeading(goal.Threshold) + "\n";
    text += Padded("before", 8) + FiguresColumns(before) + "\n";
    text += Padded("after", 8) + FiguresColumns(after) + "\n";
    text += "Added from " + ListName(list) + ":\n";
    std::vector<std::string> labels;
    std::size_t width = 0;
    // A pass of its own for the labels, since the column's width is known only once the widest has
    // been seen.
    for (int a = first; a < layout.AnchorCount(); ++a) {
        labels.push_back(AnchorLabel(a, layout.Anchor(a).Name));
        width = std::max(width, ShownWidth(labels.back()) + 2);
    }
    for (int a = first; a < layout.AnchorCount(); ++a)
        text += "  " + Padded(labels[std::size_t(a - first)], width) + PositionMetresText(layout.Metres(a)) +
                " (grid " + PositionGridText(layout.Point(a).Pos) + ")\n";
    return text;
}

}  // namespace

int RunAdd(const TPlanCommandLine& line)
{
    // The list first: a folder given for it is the likelier slip.
    const TOutcome<std::string> text = ListText(line.List);
    if (!text)
        return Fail(text.Why());
    int exit = ExitSucceeded;
    const std::optional<TLayoutWork> work = StartLayoutWork(line, exit);
    if (!work)
        return exit;
    TOutcome<TLayoutEditor> opened = TLayoutEditor::Open(work->Plan.Room, work->Plan.Input);
    if (!opened)
        return Fail(opened.Why());
    TLayoutEditor& layout = opened.Value();
    const TOutcome<std::vector<TNamedAnchor>> added = AnchorsOfListText(layout, text.Value());
    if (!added)
        return Fail(ListName(line.List) + ": " + added.Why());
    // Taken before the anchors go in, as Insert changes this same layout and the figures "after"
    // come from it too.
    const TFigures before = GoalFigures(layout.Evaluator(), layout.Room().Goal);
    // The added anchors follow the old ones: with 4 in the layout and 3 in the list, they are the
    // indices 4 to 6.
    const int first = layout.AnchorCount();
    for (const TNamedAnchor& anchor : added.Value())
        if (const TOutcome<void> inserted = layout.Insert(layout.AnchorCount(), anchor); !inserted)
            return Fail(inserted.Why());
    const TFigures after = GoalFigures(layout.Evaluator(), layout.Room().Goal);
    std::fputs(AddedText(layout, first, before, after, line.List).c_str(), stdout);
    return WriteLayout(*work, layout.InputToSave());
}

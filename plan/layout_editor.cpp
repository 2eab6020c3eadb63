/*
 * Keeps an edited layout in two forms that must agree: the input's points in file order, and an
 * evaluator whose order drifts from it once an anchor goes in anywhere but last. inEvaluator_ maps
 * the first order to the second, and every edit that reaches the evaluator goes through it or
 * updates it. Move and Insert ask the evaluator first and touch the input only once it accepts.
 * The free functions turn typed text into metres, check it against the room and pick unused names;
 * AnchorEditOfText only works out an edit, which its caller then applies.
 */
#include "plan/layout_editor.h"

#include "core/number_syntax.h"
#include "plan/figures.h"
#include "plan/layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

const char* const AxisNames[] = {"x", "y", "z"};
// What the window names the anchors it adds, after their numbers.
const char* const NewAnchorPrefix = "anchor";

bool NameTaken(const std::vector<TNamedAnchor>& anchors, const std::string& name)
{
    return std::any_of(anchors.begin(), anchors.end(), [&](const TNamedAnchor& a) { return a.Name == name; });
}

struct TNumberedName {
    std::string Prefix;
    int Number;
};

// "post 3": "post" and 3; nullopt for a name without a number of at most
// six digits after its last blank.
std::optional<TNumberedName> NumberAtEnd(const std::string& name)
{
    const std::size_t blank = name.find_last_of(' ');
    // At most seven characters from the blank on means at most six digits, so std::stoi cannot
    // overflow and counting up from the number has room. A blank in front (" 3") is turned down
    // because the prefix would be empty.
    if (blank == std::string::npos || blank == 0 || blank + 1 == name.size() || name.size() - blank > 7 ||
        name.find_first_not_of("0123456789", blank + 1) != std::string::npos)
        return std::nullopt;
    return TNumberedName{name.substr(0, blank), std::stoi(name.substr(blank + 1))};
}

}  // namespace

TOutcome<TLayoutEditor> TLayoutEditor::Open(const TRoom& room, const TInput& input)
{
    TOutcome<TEvaluator> evaluator = EvaluatorFor(room, input);
    if (!evaluator)
        return Problem(evaluator.Why());
    TLayoutEditor editor;
    editor.room_ = room;
    editor.input_ = input;
    // Points after the anchors are dropped, because AnchorCount() is simply the size of Points.
    editor.input_.Points.resize(AnchorsOf(input).size());
    editor.input_.RefCount = int(editor.input_.Points.size());
    editor.evaluator_ = std::move(evaluator).Value();
    // The evaluator starts out in file order, so the map starts as 0, 1, 2 ...
    for (int a = 0; a < editor.AnchorCount(); ++a)
        editor.inEvaluator_.push_back(a);
    return editor;
}

TNamedAnchor TLayoutEditor::Anchor(int index) const
{
    const TInputPoint& point = input_.Points[std::size_t(index)];
    return {PointName(point), point.Pos};
}

std::vector<TNamedAnchor> TLayoutEditor::Anchors() const
{
    std::vector<TNamedAnchor> anchors;
    for (int a = 0; a < AnchorCount(); ++a)
        anchors.push_back(Anchor(a));
    return anchors;
}

TPoint3 TLayoutEditor::Metres(int index) const { return MetresOf(room_, input_.Points[std::size_t(index)].Pos); }

TOutcome<void> TLayoutEditor::Move(int index, const TPoint3& grid)
{
    // A refusal returns before the input changes, so both keep the old place.
    if (TOutcome<void> moved = evaluator_.Move(inEvaluator_[std::size_t(index)], grid); !moved)
        return moved;
    input_.Points[std::size_t(index)].Pos = grid;
    return {};
}

TOutcome<void> TLayoutEditor::Insert(int index, const TNamedAnchor& anchor)
{
    TInputPoint point;
    point.Pos = anchor.Grid;
    point.Rest = RestNaming(anchor.Name);
    return Insert(index, point);
}

TOutcome<void> TLayoutEditor::Insert(int index, const TInputPoint& point)
{
    // The evaluator appends, whatever `index` is; only the input and the map take the anchor at
    // `index`, which may equal AnchorCount() to add at the end.
    if (TOutcome<void> added = evaluator_.Add(point.Pos); !added)
        return added;
    input_.Points.insert(input_.Points.begin() + index, point);
    input_.RefCount = AnchorCount();
    // With three anchors, an insert at 1 turns the map 0, 1, 2 into 0, 3, 1, 2.
    inEvaluator_.insert(inEvaluator_.begin() + index, evaluator_.AnchorCount() - 1);
    return {};
}

void TLayoutEditor::Remove(int index)
{
    const int removed = inEvaluator_[std::size_t(index)];
    evaluator_.Remove(removed);
    inEvaluator_.erase(inEvaluator_.begin() + index);
    // The evaluator's later anchors each move down by one. From the map 0, 3, 1, 2, removing index
    // 2 takes out the evaluator's anchor 1: the erase leaves 0, 3, 2, and this loop makes it 0, 2,
    // 1.
    for (int& at : inEvaluator_)
        at -= at > removed;
    input_.Points.erase(input_.Points.begin() + index);
    input_.RefCount = AnchorCount();
}

// The evaluator is given positions only, so a new name needs no pass over the region.
void TLayoutEditor::SetRest(int index, const TInputLineRest& rest) { input_.Points[std::size_t(index)].Rest = rest; }

TInput TLayoutEditor::InputToSave() const
{
    // Raised in a copy: the edited input keeps its own grid size, and one larger than the room
    // needs stays as it is.
    TInput input = input_;
    input.GridSize = std::max(input.GridSize, room_.GridSize);
    return input;
}

TPoint3 MetresOf(const TRoom& room, const TPoint3& grid)
{
    return {grid[0] * room.Step, grid[1] * room.Step, grid[2] * room.Step};
}

TPoint3 GridOf(const TRoom& room, const TPoint3& metres)
{
    return {GridUnits(metres[0], room.Step), GridUnits(metres[1], room.Step), GridUnits(metres[2], room.Step)};
}

std::optional<std::string> AxisPlaceProblem(const TRoom& room, int axis, double metres)
{
    const double size = room.Size[std::size_t(axis)];
    // The tolerance, taken relative to the step, lets a place that rounding put a hair beyond a
    // wall count as on it. The value itself is not clamped.
    const bool inside = std::isfinite(metres) && (metres >= 0 || SameInUnits(metres, 0, room.Step)) &&
                        (metres <= size || SameInUnits(metres, size, room.Step));
    if (inside)
        return std::nullopt;
    return std::string(AxisNames[axis]) + " must lie within the room, from 0 to " + MetresText(size) + " m";
}

std::optional<std::string> AnchorPlaceProblem(const TRoom& room, const TPoint3& metres)
{
    for (int c = 0; c < 3; ++c)
        if (std::optional<std::string> problem = AxisPlaceProblem(room, c, metres[std::size_t(c)]))
            return problem;
    return std::nullopt;
}

int RoomPointsAlong(const TRoom& room, int axis)
{
    // The origin counts too: 4 m at a step of 0.25 m gives 17 points, 0 to 16.
    return int(MultiplesUpTo(room.Size[std::size_t(axis)], room.Step));
}

TPoint3 NearestGridPoint(const TRoom& room, const TPoint3& metres)
{
    TPoint3 grid;
    for (int c = 0; c < 3; ++c) {
        // Rounding alone could leave the room: in 0.95 m at a step of 0.25 m, the far wall is 3.8
        // units and rounds to 4, but the last point inside is 3.
        const double units = std::round(metres[std::size_t(c)] / room.Step);
        grid[std::size_t(c)] = std::clamp(units, 0.0, double(RoomPointsAlong(room, c) - 1));
    }
    return grid;
}

std::optional<double> MetresOfText(std::string_view text)
{
    auto trim = [](std::string_view t) {
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
            t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
            t.remove_suffix(1);
        return t;
    };
    // Trimmed again after the "m" goes, so "2.5 m" reads as 2.5. Only one "m" is taken off: "25
    // cm" and "25 mm" leave a letter behind and are refused below rather than read as metres.
    text = trim(text);
    if (text.ends_with('m'))
        text = trim(text.substr(0, text.size() - 1));
    double metres = 0;
    // std::from_chars ignores the locale, so the decimal sign is always '.'. It also stops quietly
    // at the first character it cannot use and accepts "inf" and "nan", hence the checks on the
    // end and on finiteness.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), metres);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(metres))
        return std::nullopt;
    return metres;
}

TOutcome<TAnchorEdit> AnchorEditOfText(const TLayoutEditor& layout, int anchor, int column, std::string_view text)
{
    if (column == 0)
        return TAnchorEdit(RestNaming(std::string(text)));
    const int axis = column - 1;
    // Only the coordinate typed must lie in the room: an anchor found
    // outside is brought in one coordinate at a time.
    const TOutcome<double> metres = AxisMetresOfText(layout.Room(), axis, text);
    if (!metres)
        return Problem(metres.Why());
    // The other two coordinates stay in the grid units they have, with no trip through metres that
    // could shift them.
    TPoint3 grid = layout.Point(anchor).Pos;
    grid[std::size_t(axis)] = GridUnits(metres.Value(), layout.Room().Step);
    return TAnchorEdit(grid);
}

TOutcome<double> AxisMetresOfText(const TRoom& room, int axis, std::string_view text)
{
    const std::optional<double> metres = MetresOfText(text);
    if (!metres) {
        // The version with points is suggested only if it reads as a length itself; otherwise the
        // message falls back to the plain example.
        const std::optional<std::string> points = WithDecimalPoints(text);
        const bool comma = points && MetresOfText(*points);
        return Problem(std::string(AxisNames[axis]) + " must be a number of metres" +
                       (comma ? " with a decimal point, as " + *points : ", as 2.5") + ", not '" +
                       ControlBytesAsBlanks(std::string(text.substr(0, 40))) + "'");
    }
    if (std::optional<std::string> problem = AxisPlaceProblem(room, axis, *metres))
        return Problem(*problem);
    return *metres;
}

std::string UnusedName(const std::vector<TNamedAnchor>& anchors, const std::string& prefix)
{
    // Ends after at most one more try than there are anchors, since each name passed over belongs
    // to one of them.
    for (int n = 1;; ++n)
        if (const std::string name = prefix + " " + std::to_string(n); !NameTaken(anchors, name))
            return name;
}

std::string NumberedName(const std::vector<TNamedAnchor>& anchors, int index)
{
    // Never a lower number: "anchor 1" in row 7 would point at row 1.
    for (int n = index + 1;; ++n)
        if (std::string name = std::string(NewAnchorPrefix) + " " + std::to_string(n); !NameTaken(anchors, name))
            return name;
}

std::string CopyName(const std::vector<TNamedAnchor>& anchors, int copied)
{
    const std::string& name = anchors[std::size_t(copied)].Name;
    const std::optional<TNumberedName> numbered = NumberAtEnd(name);
    // The copy goes in at copied + 1, so a copy of "anchor 2" in the second row tries "anchor 3"
    // first.
    if (name.empty() || (numbered && numbered->Prefix == NewAnchorPrefix))
        return NumberedName(anchors, copied + 1);
    // "post 3" is followed by "post 4", not by "post 3 (copy)".
    if (numbered) {
        // With "post 4" taken, a copy of "post 3" becomes "post 5". Leading zeros are not kept:
        // "post 03" leads to "post 4".
        for (int n = numbered->Number + 1;; ++n)
            if (std::string candidate = numbered->Prefix + " " + std::to_string(n); !NameTaken(anchors, candidate))
                return candidate;
    }
    if (!NameTaken(anchors, name + " (copy)"))
        return name + " (copy)";
    // Starts at 2 because the plain "(copy)" is the first. A copy of "door (copy 2)" does not
    // count on from it, as "2)" is no number to NumberAtEnd; it becomes "door (copy 2) (copy)".
    for (int n = 2;; ++n)
        if (const std::string candidate = name + " (copy " + std::to_string(n) + ")"; !NameTaken(anchors, candidate))
            return candidate;
}

// A layout being edited anchor by anchor, as the planner's window edits it:
// the room, the input with its anchors and their names, and an evaluator
// that follows every edit with one pass over the region. Saving writes the
// input back with its title, its other lines and every anchor's name.
#pragma once

#include "core/input_model.h"
#include "plan/evaluator.h"
#include "plan/room.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct TNamedAnchor {
    std::string Name;
    TPoint3 Grid = {};  // grid units

    bool operator==(const TNamedAnchor&) const = default;
};

class TLayoutEditor {
public:
    // Refused where a run could not compute the input (EvaluatorFor).
    static TOutcome<TLayoutEditor> Open(const TRoom& room, const TInput& input);

    const TRoom& Room() const { return room_; }
    const TEvaluator& Evaluator() const { return evaluator_; }
    // The input as edited: its anchors in order, each named by the rest of
    // its line.
    const TInput& Input() const { return input_; }

    int AnchorCount() const { return int(input_.Points.size()); }
    const TInputPoint& Point(int index) const { return input_.Points[std::size_t(index)]; }
    TNamedAnchor Anchor(int index) const;
    std::vector<TNamedAnchor> Anchors() const;
    TPoint3 Metres(int index) const;

    // Each is refused (and changes nothing) as the evaluator refuses it: a
    // coordinate that is not finite, more than a run takes.
    TOutcome<void> Move(int index, const TPoint3& grid);
    // A point of its own (its line's rest kept as it is), or a new one
    // named `anchor.Name`.
    TOutcome<void> Insert(int index, const TInputPoint& point);
    TOutcome<void> Insert(int index, const TNamedAnchor& anchor);
    void Remove(int index);
    // The rest of the anchor's line: RestNaming(name) for a new name.
    void SetRest(int index, const TInputLineRest& rest);

    // What Save writes: the input as edited, with the grid size raised to
    // cover the room where it does not.
    TInput InputToSave() const;

private:
    TRoom room_;
    TInput input_;
    TEvaluator evaluator_;
    // Where each anchor (input order) is in the evaluator, which only
    // appends.
    std::vector<int> inEvaluator_;
};

// Metres and grid units of the room.
TPoint3 MetresOf(const TRoom& room, const TPoint3& grid);
TPoint3 GridOf(const TRoom& room, const TPoint3& metres);

// Why an anchor cannot go to `metres`: "x must lie within the room, from 0
// to 20 m". Anchors stay inside the room.
std::optional<std::string> AnchorPlaceProblem(const TRoom& room, const TPoint3& metres);
// The same for one coordinate (axis 0, 1 or 2) in metres.
std::optional<std::string> AxisPlaceProblem(const TRoom& room, int axis, double metres);

// The nearest grid point inside the room to `metres`, in grid units.
TPoint3 NearestGridPoint(const TRoom& room, const TPoint3& metres);
// The grid points along axis c that lie inside the room: 0 ... count - 1.
int RoomPointsAlong(const TRoom& room, int axis);

// A length in metres as typed: a number with a '.' (C's form, "2.5",
// "-1e-3"), blanks and an "m" after it allowed; nullopt for anything else
// or a number that is not finite.
std::optional<double> MetresOfText(std::string_view text);

// A coordinate (axis 0, 1 or 2) typed in metres that lies in the room, or
// why not: "x must be a number of metres, as 2.5, not 'abc'" (or, for
// '3,3', "... with a decimal point, as 3.3 ..."), or outside.
TOutcome<double> AxisMetresOfText(const TRoom& room, int axis, std::string_view text);

// A cell of the anchors' table typed anew (column 0 the name, 1 to 3 x, y
// and z in metres): the anchor's new place in grid units, or its new name
// as the rest of its line (RestNaming: trimmed, kept on its line, cut to
// what a line keeps). Refused, with why, for a number that is no length
// ("x must be a number of metres, as 2.5, not 'abc'") or a place outside
// the room.
using TAnchorEdit = std::variant<TPoint3, TInputLineRest>;
TOutcome<TAnchorEdit> AnchorEditOfText(const TLayoutEditor& layout, int anchor, int column, std::string_view text);

// "prefix N" with the least N from 1 on that no anchor is named.
std::string UnusedName(const std::vector<TNamedAnchor>& anchors, const std::string& prefix);
// The name of an anchor the window or a list adds at `index` (0-based):
// after its number, "anchor 7", unless another has that name; then the
// least unused "anchor N" above it.
std::string NumberedName(const std::vector<TNamedAnchor>& anchors, int index);
// The name of a copy of anchor `copied`, which goes in after it: a nameless
// or numbered anchor's copy is named as a new anchor there (NumberedName);
// another name that ends in a number is followed by the next free one
// ("post 4" of "post 3"), else "NAME (copy)", "NAME (copy 2)" ...
std::string CopyName(const std::vector<TNamedAnchor>& anchors, int copied);

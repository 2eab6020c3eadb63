/*
 * Pastes any text as a list of anchors into a layout of three. A refusal ends the check and needs
 * only a reason, while an accepted list must hold anchors that fit the room and the evaluator. The
 * result is then copied, pasted into an empty layout and copied again; both copies must agree
 * before the first layout goes through SavedInputDifference.
 */
#include "support/anchor_paste_check.h"

#include "core/work_state.h"
#include "plan/anchor_list.h"
#include "plan/room_file.h"
#include "support/input_round_trip_check.h"
#include "support/plan_input.h"

namespace {

// Coarse, so that the fuzzer spends its time on the text, not the maps.
TRoom Hall() { return ReadRoomText("[room]\nsize = [10.0, 6.0, 3.0]\nstep = 1.0\n").Value(); }

TLayoutEditor LayoutOf(const std::vector<TPoint3>& anchors)
{
    TInput input = PlanInputOf(anchors, 0.02, Hall().GridSize);
    input.LineEnd = TLineEnd::Lf;
    for (TInputPoint& point : input.Points)
        point.Rest = RestNaming("anchor");
    return TLayoutEditor::Open(Hall(), input).Value();
}

// The anchors pasted appended to `layout`, or what went wrong.
std::string Append(TLayoutEditor& layout, const std::vector<TNamedAnchor>& anchors)
{
    for (const TNamedAnchor& anchor : anchors) {
        if (AnchorPlaceProblem(layout.Room(), MetresOf(layout.Room(), anchor.Grid)))
            return "an anchor outside the room was taken: " + anchor.Name;
        // Without the cast, bytes from 0x80 on, as in UTF-8 names, would be negative where char is
        // signed and count as control bytes.
        for (char c : anchor.Name)
            if (static_cast<unsigned char>(c) < 0x20)
                return "a name with a control byte was taken: " + anchor.Name;
        // Inserting at the current count keeps the pasted order, which the comparison of the
        // copies depends on.
        if (!layout.Insert(layout.AnchorCount(), anchor))
            return "an anchor taken was refused by the evaluator: " + anchor.Name;
    }
    // The limit covers the anchors already in the layout as well as those pasted.
    return layout.AnchorCount() > MaxRefPoints ? "more anchors were taken than a layout holds" : "";
}

}  // namespace

std::string CheckAnchorPaste(std::string_view text)
{
    TLayoutEditor layout = LayoutOf({{0, 0, 3}, {10, 6, 3}, {7.5, 3.25, 0}});
    const TOutcome<std::vector<TNamedAnchor>> pasted = AnchorsOfListText(layout, text);
    if (!pasted)
        return pasted.Why().empty() ? "refused without saying why" : "";
    if (pasted.Value().empty())
        return "nothing was taken, yet nothing was refused";
    if (std::string wrong = Append(layout, pasted.Value()); !wrong.empty())
        return wrong;

    // The window's copy of the result pastes back as the same list.
    const std::string copied = AnchorListText(layout);
    // Starts empty because the copy already lists the three original anchors, which would
    // otherwise appear twice.
    TLayoutEditor again = LayoutOf({});
    const TOutcome<std::vector<TNamedAnchor>> repasted = AnchorsOfListText(again, copied);
    if (!repasted)
        return "the copy of a pasted layout does not paste: " + repasted.Why();
    if (std::string wrong = Append(again, repasted.Value()); !wrong.empty())
        return "pasting the copy: " + wrong;
    if (AnchorListText(again) != copied)
        return "the copy of a pasted layout pastes as another:\n" + copied + "---\n" + AnchorListText(again);

    return SavedInputDifference(layout.InputToSave());
}

/*
 * Plays the bytes as a series of table edits on one small layout with three anchors. Edits that
 * AnchorEditOfText refuses are skipped; a place it takes must also pass the room check and the
 * evaluator. Accepted edits build on each other, and the final layout goes through
 * SavedInputDifference.
 */
#include "support/anchor_edit_check.h"

#include "plan/layout_editor.h"
#include "plan/room_file.h"
#include "support/input_round_trip_check.h"

#include <variant>

namespace {

TLayoutEditor Hall()
{
    // Coarse, so that the fuzzer spends its time on the text, not the maps.
    const TRoom room = ReadRoomText("[room]\nsize = [10.0, 6.0, 3.0]\nstep = 1.0\n").Value();
    TInput input;
    input.Title = "edits";
    input.GridSize = room.GridSize;
    input.ErrorScale = 0.02;
    input.LineEnd = TLineEnd::Lf;
    for (const TPoint3& p : {TPoint3{0, 0, 2.5}, TPoint3{10, 6, 3}, TPoint3{3.75, 1.625, 0}}) {
        TInputPoint point;
        point.Pos = p;
        point.Rest = RestNaming("anchor");
        input.Points.push_back(point);
    }
    input.RefCount = int(input.Points.size());
    return TLayoutEditor::Open(room, input).Value();
}

}  // namespace

std::string CheckAnchorEdits(std::string_view bytes)
{
    TLayoutEditor layout = Hall();
    while (bytes.size() >= 2) {
        // For example, the bytes 5 and 7 choose column 1 and, with three anchors, anchor 1. No
        // edit adds or removes anchors, so the divisor stays 3.
        const int column = static_cast<unsigned char>(bytes[0]) % 4;
        const int anchor = static_cast<unsigned char>(bytes[1]) % layout.AnchorCount();
        bytes.remove_prefix(2);
        const std::size_t end = std::min(bytes.find('\0'), bytes.size());
        const std::string_view text = bytes.substr(0, end);
        // Skips the zero byte too, but the last text may have none, and removing more than is left
        // is undefined.
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        const TOutcome<TAnchorEdit> edit = AnchorEditOfText(layout, anchor, column, text);
        if (!edit)
            continue;
        if (const TPoint3* grid = std::get_if<TPoint3>(&edit.Value())) {
            if (AnchorPlaceProblem(layout.Room(), MetresOf(layout.Room(), *grid)))
                return "a place outside the room was taken: '" + std::string(text) + "'";
            if (!layout.Move(anchor, *grid))
                return "a place taken was refused by the evaluator: '" + std::string(text) + "'";
        } else {
            layout.SetRest(anchor, std::get<TInputLineRest>(edit.Value()));
        }
    }
    return SavedInputDifference(layout.InputToSave());
}

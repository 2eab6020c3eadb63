/*
 * Builds a plan without anchors in memory, and reads a room size typed as text. NewPlan resolves
 * the settings first, then takes the step and the grid size from the resolved room, so that the
 * room's text and the input agree on what a grid unit is.
 */
#include "plan/new_plan.h"

#include "core/number_syntax.h"
#include "plan/room_file.h"

#include <charconv>
#include <cmath>

namespace {

// The error scale of a new plan, as in the examples.
constexpr double NewErrorScale = 0.02;

// The leading blanks keep the words apart from the number they follow.
TInputLineRest Comment(const char* text) { return {std::string("   ") + text, false}; }

}  // namespace

TOutcome<TNewPlan> NewPlan(const TPoint3& size, std::optional<double> step)
{
    TRoomSettings settings;
    settings.Size = size;
    settings.Step = step;
    TOutcome<TRoom> room = ResolveRoom(settings);
    if (!room)
        return Problem(room.Why());
    // Input.txt's grid units mean metres / step: the step is always written.
    settings.Step = room.Value().Step;
    TNewPlan plan;
    plan.Room = settings;
    plan.RoomText = RoomFileText(settings) + "\n" + RoomDefaultsComment(room.Value());
    TInput& input = plan.Input;
    input.Title = "Room of " + SizeText(size) + ", " + MetresText(room.Value().Step) + " m per grid unit";
    input.GridSize = room.Value().GridSize;
    input.ErrorScale = NewErrorScale;
    input.RefCount = 0;
    input.GridSizeRest = Comment("grid points per axis");
    input.ErrorScaleRest = Comment("error scale");
    input.RefCountRest = Comment("anchors, x y z each in grid units");
    return plan;
}

TOutcome<TPoint3> RoomSizeOfText(std::string_view text)
{
    // Decimal commas are still refused, but where the text reads as a size once they are points,
    // the message shows that form.
    if (const std::optional<std::string> points = WithDecimalPoints(text); points && RoomSizeOfText(*points))
        return Problem("the room size must be three positive lengths in metres with decimal points, as " + *points);
    const TProblem problem = Problem("the room size must be three positive lengths in metres, as 20x10x4");
    TPoint3 size;
    for (int c = 0; c < 3; ++c) {
        // The last part takes all that is left, so in "20x10x4x5" it is "4x5", which is not wholly
        // a number and is refused. Blanks around a part are refused likewise.
        const std::size_t end = c < 2 ? text.find_first_of("xX") : text.size();
        if (end == std::string_view::npos)
            return problem;
        const std::string_view part = text.substr(0, end);
        const std::from_chars_result read = std::from_chars(part.data(), part.data() + part.size(), size[c]);
        if (read.ec != std::errc() || read.ptr != part.data() + part.size() || !std::isfinite(size[c]) ||
            !(size[c] > 0))
            return problem;
        text.remove_prefix(c < 2 ? end + 1 : end);
    }
    return size;
}

// new: a room and an input with no anchors, whose grid covers the room.
#pragma once

#include "core/input_model.h"
#include "plan/room.h"

#include <optional>
#include <string_view>

struct TNewPlan {
    TRoomSettings Room;  // the size and the step, which Input.txt's units depend on
    TInput Input;        // no anchors; the grid size that covers the room
    // Room.toml's text: the settings, then the optional tables at their
    // defaults as comments.
    std::string RoomText;
};

// Refused, with why, for a size or step that ResolveRoom refuses.
TOutcome<TNewPlan> NewPlan(const TPoint3& size, std::optional<double> step);

// "20x10x4" (or "20X10X4"): three positive lengths in metres.
TOutcome<TPoint3> RoomSizeOfText(std::string_view text);

// A new plan written to a folder: what `axismap-plan new` and the window's
// New plan make.
#pragma once

#include "plan/new_plan.h"

#include <string>

// What was made: the whole plan, or only its room beside an Input.txt that
// was there, whose anchors it keeps.
struct TCreatedPlan {
    TNewPlan Plan;          // with RoomOnly, Input is the folder's as read
    bool RoomOnly = false;
};

// Creates `folder` (and the folders above it) where it is missing and
// writes the plan's Room.toml and Input.txt into it; where an Input.txt is
// there without a Room.toml, only Room.toml, once that Input.txt reads.
// Refused, writing nothing, where Room.toml exists already or that
// Input.txt does not read: a plan is never written over.
TOutcome<TCreatedPlan> CreatePlanFolder(const std::string& folder, const TPoint3& size, std::optional<double> step);

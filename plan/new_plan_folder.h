// A new plan written to a folder: what `axismap-plan new` and the window's
// New plan make.
#pragma once

#include "plan/new_plan.h"

#include <string>

// Creates `folder` (and the folders above it) where it is missing and
// writes the plan's Room.toml and Input.txt into it. Refused, writing
// nothing, where either file exists already: a plan is never written over.
TOutcome<TNewPlan> CreatePlanFolder(const std::string& folder, const TPoint3& size, std::optional<double> step);

// Input.txt loaded for those who show or edit it rather than run it (the
// viewer, the planner): the input as a run reads it, or one line saying
// where and why it does not read.
#pragma once

#include "core/input_model.h"
#include "core/outcome.h"

#include <string>

// Reads the Input.txt in `folder`. Why not names the line and its token
// ("Input.txt line 3: '0,02' is not a real number") or what stands at the
// path ("Input.txt: a folder has this name"), as a failed run says it.
TOutcome<TInput> LoadInput(const std::string& folder);

// Reading "Input.txt" into the work state.
#pragma once

#include "core/work_state.h"

inline constexpr const char* InputFileName = "Input.txt";

// Reads grid size, error scale, reference count and the reference points from
// "Input.txt" in the working directory. Values are stored as soon as they are
// read, so a failure leaves the ones read before it. Throws TIoError,
// TArithmeticError (a real beyond the range of a double) or TLimitError.
void ReadInput(TWorkState& state);
void ReadInput();

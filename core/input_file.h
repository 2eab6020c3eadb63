// Reading "Input.txt" into the work state.
#pragma once

#include "core/text_reader.h"
#include "core/work_state.h"

#include <cstdint>

inline constexpr const char* InputFileName = "Input.txt";

// Reads grid size, error scale, reference count and the reference points from
// "Input.txt" in the working directory. Values are stored as soon as they are
// read, so a failure leaves the ones read before it. Throws TIoError,
// TArithmeticError (a real beyond the range of a double) or TLimitError.
void ReadInput(TWorkState& state);

// One number of the input file, as the next token of `input`: 0 when the file
// has ended; 0 and a recorded failure (invalid numeric input) when the token
// is not a number of the kind. ReadReal throws TArithmeticError when the
// value does not fit a double.
std::int32_t ReadInteger(TTextReader& input);
double ReadReal(TTextReader& input);

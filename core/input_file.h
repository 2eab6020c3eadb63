// Reading "Input.txt" into the work state.
#pragma once

#include "core/input_model.h"
#include "core/text_reader.h"
#include "core/work_state.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* InputFileName = "Input.txt";

// Reads grid size, error scale, reference count and the reference points from
// "Input.txt" in the working directory (or from `fileName`) through
// ReadInputFile. Values are stored as they are read, so a failure leaves the
// ones read before it. Throws TIoError, TArithmeticError (a real beyond the
// range of a double) or TLimitError. What was read is kept in `reading`, if
// given.
void ReadInput(TWorkState& state, TInputReading* reading = nullptr, const std::string& fileName = InputFileName);

// One number of the input file, as the next token of `input`: 0 when the file
// has ended; 0 and a recorded failure (invalid numeric input) when the token
// is not a number of the kind. ReadReal throws TArithmeticError when the
// value does not fit a double.
// The token is also noted in `seen`, if given.
std::int32_t ReadInteger(TTextReader& input, TInputToken* seen = nullptr);
double ReadReal(TTextReader& input, TInputToken* seen = nullptr);

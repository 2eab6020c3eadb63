// The round trip of the input writer for any bytes given as "Input.txt",
// shared by its fuzz target and the replay of the corpus in the test suite.
#pragma once

#include "core/input_model.h"

#include <string>
#include <string_view>

// Writes `bytes` as "Input.txt" in the working directory and reads it; when
// it reads, writes the input back and reads that: it must give the same
// title, values (bit for bit), rests of lines, tail and line ends, and
// writing it once more the same bytes. A refusal must name something that
// really cannot be written back. Returns what broke a rule, or "".
std::string CheckInputRoundTrip(std::string_view bytes);

// What differs between two inputs as a round trip must keep them, or "".
std::string RoundTripDifference(const TInput& before, const TInput& after);

// Saves `input` as "Input.txt" in a scratch folder of its own and reads it
// back: why it was not saved or does not read, what differs, or "".
std::string SavedInputDifference(const TInput& input);

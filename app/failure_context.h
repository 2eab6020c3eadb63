// Where a failed run stopped, in one line for the person who started it:
// the line and token of Input.txt, or the file and what stands at its path
// ("Input.txt line 3: '0,02' is not a real number", "Y003.txt: a folder has
// this name"). The run's own message says what went wrong; this says where.
#pragma once

#include "app/run_sequence.h"

#include <exception>
#include <string>

// Empty when nothing more than the message is known. `folder` is the
// working folder, named when Input.txt is missing from it.
std::string FailureWhere(const TWorkState& state, const TRunTrace& trace, const std::exception& error,
                         const std::string& folder);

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
std::string FailureWhere(const TRunTrace& trace, const std::exception& error, const std::string& folder);

// The same for a reading of the input alone, from the file `fileName` in
// `folder`: what the reader recorded, and for a file it could not open,
// what stands at its path.
std::string ReadingWhere(const TInputReading& reading, const std::exception& error, const std::string& fileName,
                         const std::string& folder);

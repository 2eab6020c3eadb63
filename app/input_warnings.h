// Warnings about an input that reads, but likely not as the user meant: a
// file that ends early, a point line with too few numbers, values that make
// the maps say nothing. Each names Input.txt and, where there is one, its
// line ("Input.txt line 6: ..."). They change nothing a run does.
#pragma once

#include "core/input_model.h"

#include <string>
#include <vector>

struct TWarningScope {
    // The whole input was read, so its values are the ones the run uses.
    bool InputRead = false;
    // The map picture is shown or saved (its columns show slices 0 to 36).
    bool PictureShown = false;
};

std::vector<std::string> InputWarnings(const TInput& input, const TWarningScope& scope);

// Of those, the ones about how the file was read and where its points lie
// together, for a program that speaks of the values and the room in its own
// terms: an early end, short point lines, points beyond the count, points at
// one place.
std::vector<std::string> InputReadingWarnings(const TInput& input);

// Slice files in the working folder that a run with `gridSize` does not
// write: those of an earlier, larger grid. A warning naming them, or empty.
std::string LeftoverSliceWarning(int gridSize);

// A token as it may be shown in a message: bytes outside printable ASCII
// (and the quote and backslash) as \xNN.
std::string ShownToken(const std::string& token);

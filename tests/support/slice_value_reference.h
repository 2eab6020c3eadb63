// A deliberately plain formatter for the slice value field, kept as the
// oracle for the real one: long-hand decimal string arithmetic, no shortcuts.
#pragma once

#include <string>

std::string ReferenceSliceValueText(double value);

// The exact decimal expansion of a finite double, e.g. "-0.125" or "100".
std::string ExactDecimalText(double value);

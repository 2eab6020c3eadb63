// A double as the shortest decimal text that reads back as the same double
// ("0.1", "99.9999", "2.5e-05", "inf"): for exports and messages, never for
// the slice files, whose fixed four decimals have their own formatter.
#pragma once

#include <string>

std::string ShortestNumberText(double value);

// The planner window's table, typed into with any bytes: edits that are
// taken keep each anchor inside the room, and the layout then saves and
// reads back bit for bit. Shared by its fuzz target and the replay of its
// corpus in the test suite.
#pragma once

#include <string>
#include <string_view>

// The bytes are edits, each a byte for the column (its value modulo 4: the
// name, x, y or z), a byte for the anchor, and the text typed, up to a zero
// byte. Works in a scratch folder of its own. Returns what broke a rule,
// or "".
std::string CheckAnchorEdits(std::string_view bytes);

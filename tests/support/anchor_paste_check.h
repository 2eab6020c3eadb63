// The planner window's Paste anchors, given any bytes as the clipboard's
// text: what it takes keeps the layout within what a run takes and inside
// the room, copies and pastes back as itself, and saves a layout that reads
// back bit for bit. Shared by its fuzz target and the replay of its corpus
// in the test suite.
#pragma once

#include <string>
#include <string_view>

// Works in a scratch folder of its own. Returns what broke a rule, or "".
std::string CheckAnchorPaste(std::string_view text);

// What must hold for any bytes read as Room.toml, for the fuzz target and
// the replay of its corpus: a room or a clear refusal, never a crash.
#pragma once

#include <string>
#include <string_view>

// "" when every rule holds, else the first one broken: a refusal names the
// file and shows only printable characters; a room fits the grid, writes
// back to the same settings and gives at most MaxMountCandidates
// candidates, all inside it.
std::string CheckRoomText(std::string_view bytes);

// A file the user edits by hand, read whole: never a FIFO or a device, which
// could hold the program forever or never end, and never more than a limit,
// so that a wrong link cannot fill the memory.
#pragma once

#include "core/outcome.h"

#include <cstddef>
#include <string>
#include <string_view>

// The bytes of `path`, or why not, the path first: "Room.toml: a FIFO has
// this name, not a file", "Room.toml: more than 1 MB, too long for a room
// file" (`what` names the kind of file), "Room.toml: cannot be read: ...".
TOutcome<std::string> ReadSmallFile(const std::string& path, std::size_t limit, const std::string& what);

// Text saved as UTF-16 (what some editors call "Unicode"): it starts with
// its byte order mark, or, without one, has a NUL beside its first ASCII
// character. Read as bytes, it says something else altogether.
bool HasUtf16Mark(std::string_view text);
bool LooksLikeUtf16(std::string_view text);

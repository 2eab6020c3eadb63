// Room.toml: the room's settings as a TOML file beside Input.txt.
//
//   [room]    size = [x, y, z] (required), step
//   [region]  min, max
//   [mounts]  surfaces, height, spacing
//   [goal]    axis, measure, threshold
//
// Every problem is refused with the file's name, the line and the key, and
// what is allowed there: "Room.toml line 4: room.step: must be a positive
// number of metres, e.g. 0.25". A key or table that is not one of these is
// refused with the list of those allowed, so that a misspelt key is never
// silently ignored.
#pragma once

#include "core/outcome.h"
#include "plan/room.h"

#include <string>
#include <string_view>

inline constexpr const char* RoomFileName = "Room.toml";

// The settings in `text`, checked as ResolveRoom checks them; `name` is
// the file's name in messages.
TOutcome<TRoom> ReadRoomText(std::string_view text, const std::string& name = RoomFileName);
// The file at `path`, named by its path in messages.
TOutcome<TRoom> ReadRoomFile(const std::string& path);

// The TOML text of the settings: the keys that are set, in the order
// above, with numbers in their shortest form that reads back exactly.
std::string RoomFileText(const TRoomSettings& settings);
// `oldText`, a Room.toml that reads, with the keys that differ from
// `settings` set anew, added or taken away: its comments, its order and
// every line of a key that stays as it was are kept. Where the file is laid
// out so that such an edit would not read back as `settings` (inline
// tables, a file that does not read), RoomFileText instead.
std::string EditedRoomText(const std::string& oldText, const TRoomSettings& settings);
// The optional tables as comments that show the room's defaults, for a
// new Room.toml: taking away the '#'s changes nothing until a value is
// edited.
std::string RoomDefaultsComment(const TRoom& room);
// Writes RoomFileText whole or not at all (through a temporary file that
// takes the name once complete).
TOutcome<void> WriteRoomFile(const std::string& path, const TRoomSettings& settings);
// The same for a text of its own.
TOutcome<void> WriteRoomText(const std::string& path, const std::string& text);

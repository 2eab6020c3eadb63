// A folder to plan in: the Input.txt and Room.toml beside each other, read
// and checked together, and the Input.txt the planner writes for it.
#pragma once

#include "core/input_model.h"
#include "core/outcome.h"
#include "plan/room.h"
#include "plan/suggest.h"

#include <optional>
#include <string>
#include <vector>

struct TPlanFolder {
    std::string Folder;  // as given; empty for the working folder
    TInput Input;
    TRoom Room;
};

// `name` in `folder` ("Input.txt" for the working folder, "hall/Input.txt").
std::string FileInFolder(const std::string& folder, const char* name);
// The folder as a person reads it: "." for the working folder.
std::string FolderText(const std::string& folder);

// Reads both files. Why not names the file and its line: "hall/Input.txt
// line 3: '0,02' is not a real number", "hall/Room.toml line 2: room.step:
// ...", and for a missing Room.toml what it needs.
TOutcome<TPlanFolder> LoadPlanFolder(const std::string& folder);
// Input.txt of the folder alone, why not named as above.
TOutcome<TInput> LoadFolderInput(const std::string& folder);

// What the planner warns of in a folder's files that it still works with,
// each naming its file within `folder` (as FileInFolder): how Input.txt was
// read (as the runner warns of it: a file that ends early, anchors at one
// place ...), a grid that does not cover the room, an error scale that
// turns the figures about, anchors outside the room.
std::vector<std::string> FolderWarnings(const std::string& folder, const TRoom& room, const TInput& input);

// The anchors' names (the rest of each anchor's line, trimmed), file order.
std::vector<std::string> AnchorNames(const TInput& input);

// What the planner writes: the folder's input with the choices appended
// (each named by its choice), or with the anchors moved to `anchors`
// (grid units, file order). Title, error scale, every other point and the
// rest of every line stay as read; the grid size is raised where it does
// not cover the room.
TInput InputWithChoices(const TPlanFolder& folder, const std::vector<TChoice>& choices);
TInput InputWithAnchorsAt(const TPlanFolder& folder, const std::vector<TPoint3>& anchors);

// Whether `path` names the folder's own Input.txt (the same file, by any
// name).
bool IsFoldersInput(const std::string& path, const std::string& folder);

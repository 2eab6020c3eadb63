// What several verbs do alike: load a folder and say what the planner
// notices about it, and write a layout where the command line asks.
#pragma once

#include "core/folder_lock.h"
#include "core/input_model.h"
#include "plan/plan_folder.h"
#include "planner/plan_command.h"

#include <optional>
#include <string>

// The folder given to a verb that takes one; empty for the working folder.
std::string FolderOf(const TPlanCommandLine& line);

// The folder read, with a warning when Input.txt's grid does not cover the
// room; nothing when it could not be read, which is said.
std::optional<TPlanFolder> LoadFolder(const std::string& folder);

// Where suggest or improve writes the layout: --write FILE, or with
// --in-place the folder's own Input.txt; empty when neither is given.
// Refused, as a bad option, for the folder's own Input.txt without
// --in-place and for --in-place with another file.
TOutcome<std::string> LayoutTarget(const TPlanCommandLine& line, const std::string& folder);

// What suggest and improve start from: the folder read and where its new
// layout goes. Nothing when they cannot start, which is said, with the exit
// status in `exit`: 2 for the command line, 1 for the folder.
struct TLayoutWork {
    TPlanFolder Plan;
    std::string Target;  // empty: the layout is only shown
    // Held from the reading to the writing of the folder's own Input.txt,
    // so that a change made meanwhile by another is not lost.
    TFolderLock Lock;
};
std::optional<TLayoutWork> StartLayoutWork(const TPlanCommandLine& line, int& exit);

// Writes the new layout where the work's target says (whole or not at all)
// and says so, or says how to where it has none; returns the exit status.
// Nothing is written once Ctrl+C was pressed.
int WriteLayout(const TLayoutWork& work, const TInput& layout);

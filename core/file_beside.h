// A new file beside another, to be renamed over it once complete: how every
// file that replaces another whole is begun (Input.txt written back, the
// exports, the room file), and the file a name that is a link stands for.
#pragma once

#include "core/outcome.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <sys/stat.h>

// Opens a new file for writing next to `path`, named after it with
// ".partial-" and six random letters, its last part cut where that would
// make the name longer than a name may be, so a name of the longest length
// has a temporary file too. The file is made with mode 0666, so the umask
// (or the folder's default ACL) applies as to any new file. Returns the
// descriptor and sets `name`; -1 with errno set on failure.
int CreateFileBeside(const std::string& path, std::string& name);

// Gives the new file `fd`, which is to replace the file `old` describes, that
// file's mode, and its owner where the system allows it (as root); elsewhere
// the new file is the writer's, as any file saved anew. False, with errno
// set, when the mode cannot be given.
bool KeepAccessOf(int fd, const struct stat& old);

// The file a name stands for: links followed to what they name (also where
// that is no file yet), so that writing through one changes the file the
// user linked and keeps the link. Refused for a circle of links.
TOutcome<std::filesystem::path> LinkTarget(const std::filesystem::path& path);

// What a path names now, as device and inode: a folder renamed away and
// made anew under its name is another one, though a watch on the old one
// may see nothing. Empty where nothing is there.
std::optional<std::pair<dev_t, ino_t>> IdentityOf(const std::string& path);

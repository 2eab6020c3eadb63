// A new file beside another, to be renamed over it once complete: how every
// file that replaces another whole is begun (Input.txt written back, the
// exports, the room file).
#pragma once

#include <string>

// Opens a new file for writing next to `path`, named after it with
// ".partial-" and six random letters, its last part cut where that would
// make the name longer than a name may be, so a name of the longest length
// has a temporary file too. The file is made with mode 0666, so the umask
// (or the folder's default ACL) applies as to any new file. Returns the
// descriptor and sets `name`; -1 with errno set on failure.
int CreateFileBeside(const std::string& path, std::string& name);

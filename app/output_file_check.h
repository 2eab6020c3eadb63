// Whether a file that an option names can be written, asked before any work
// is done, so that a run or a search of minutes does not end in a file that
// cannot be made.
#pragma once

#include <filesystem>
#include <string>

// Why `path` (the file as given, `file`, resolved from the working folder)
// cannot take what `option` writes, or empty. An export replaces its file
// by one written beside it, so it needs a folder that allows new files; a
// read-only file is kept, as the slice files keep theirs. Messages quote
// the names as given, and the option where one is named (not empty).
std::string OutputFileProblem(const std::string& option, const std::string& file,
                              const std::filesystem::path& path);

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

// The name of the file of `folder` that writing `path` would replace, by
// its own name or through a link (also one to where no file is yet), where
// `isOwn` says the folder cannot do without it: its Input.txt, its slice
// files, its Room.toml. Empty for none.
// Input.txt, Room.toml and the slice files: what a plan's or a run's folder
// cannot do without.
bool IsPlanFolderFileName(const std::string& name);

std::string OwnFileReplaced(const std::filesystem::path& path, const std::filesystem::path& folder,
                            bool (*isOwn)(const std::string& name));

// `path` with its folder's links and dots resolved: the name a write
// replaces; and the same with the link `path` may be followed first.
std::filesystem::path InResolvedFolder(const std::filesystem::path& path);
std::filesystem::path ResolvedFile(const std::filesystem::path& path);

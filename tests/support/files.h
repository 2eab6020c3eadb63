// Files of the working directory as tests see them.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

// The whole content of a file as bytes; empty when it cannot be read.
inline std::string FileText(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry of a folder by name.
inline std::set<std::string> FolderEntries(const std::filesystem::path& folder = ".")
{
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// What a run wrote: the regular files of the working directory (symlinks not
// followed) but Input.txt, with their bytes.
inline std::map<std::string, std::string> WrittenFiles()
{
    std::map<std::string, std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !entry.is_symlink() && name != "Input.txt")
            files[name] = FileText(name);
    }
    return files;
}

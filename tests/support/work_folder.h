// A fresh temporary folder that is the working directory for one test; the
// previous working directory comes back and the folder goes when it ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>

class TWorkFolder {
public:
    TWorkFolder() : previous_(std::filesystem::current_path())
    {
        // mkdtemp replaces the six X in place, so `pattern` must be writable and afterwards holds
        // the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "axismap-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
        std::filesystem::current_path(path_);
    }

    // Leaves the folder before removing it, and drops errors because a destructor must not throw.
    ~TWorkFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    // A copy would remove the same folder a second time.
    TWorkFolder(const TWorkFolder&) = delete;
    TWorkFolder& operator=(const TWorkFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Relative names land in the folder only while it is the working directory, so an instance
    // must be alive.
    static void Write(const std::string& name, const std::string& content)
    {
        std::ofstream(name, std::ios::binary | std::ios::trunc) << content;
    }

    // A missing file reads as empty text, just like an empty one; Exists tells the two apart.
    static std::string Read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static bool Exists(const std::string& name) { return std::filesystem::exists(name); }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

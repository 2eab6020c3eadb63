// The window tests' own settings folder, so that what a window remembers
// (the recent plans) neither comes from nor reaches the user's: made when
// the test program starts, removed when it ends.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <stdlib.h>

class TPrivateSettings {
public:
    TPrivateSettings()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "axismap-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary settings folder");
        path_ = pattern;
        setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
    }
    ~TPrivateSettings()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TPrivateSettings(const TPrivateSettings&) = delete;
    TPrivateSettings& operator=(const TPrivateSettings&) = delete;

private:
    std::filesystem::path path_;
};

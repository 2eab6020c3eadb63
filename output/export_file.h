// A file written whole or not at all. The bytes go to a temporary file in
// the same folder, which takes the file's name only once it is complete, so
// a failed export never leaves half a file, nor spoils an older one. A name
// that is a link writes the file it leads to and stays a link.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The system's reason a write failed ("No space left on device"); the
// caller names the file.
class TExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TExportFile {
public:
    // Throws TExportError when the temporary file cannot be created, when
    // `path` (or where its link leads) is there but no ordinary file, or when
    // the link leads in a circle.
    explicit TExportFile(std::string path);
    ~TExportFile();  // removes the temporary file unless committed
    TExportFile(const TExportFile&) = delete;
    TExportFile& operator=(const TExportFile&) = delete;

    void Write(std::string_view bytes);
    // Flushes, closes and renames the temporary file to the path.
    void Commit();

private:
    [[noreturn]] void Fail(int err);
    void Flush();

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    std::string buffer_;
};

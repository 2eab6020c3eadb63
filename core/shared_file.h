// Files opened with the sharing rules of a run, emulated with advisory locks:
// a reader shares its file with other readers and keeps writers out; a writer
// keeps everyone out. A conflicting lock held elsewhere is a sharing violation.
#pragma once

#include <string>

class TSharedFile {
public:
    // Both throw TIoError with the code of the failure.
    static TSharedFile OpenForReading(const std::string& name);
    // Opens or creates the file for writing its new content over the old
    // bytes in place, once the exclusive lock is held; CutAfter then drops
    // what is left of the old content. The file keeps its name and inode.
    static TSharedFile CreateForWriting(const std::string& name);

    TSharedFile(TSharedFile&& other) noexcept;
    TSharedFile& operator=(TSharedFile&& other) noexcept;
    TSharedFile(const TSharedFile&) = delete;
    TSharedFile& operator=(const TSharedFile&) = delete;
    ~TSharedFile();  // closes quietly; use Close() to learn of a failure

    int Fd() const { return fd_; }
    // Drops whatever the file held beyond its first `length` bytes (a
    // regular file opened for writing that was longer). Returns 0 or the
    // code of the failure.
    int CutAfter(long long length);
    bool IsOpen() const { return fd_ >= 0; }
    // Returns 0 or the code of a failed close.
    int Close();

private:
    explicit TSharedFile(int fd, long long oldSize = -1) : fd_(fd), oldSize_(oldSize) {}
    int fd_ = -1;
    long long oldSize_ = -1;  // a regular file's size when opened for writing
};

// What stands at `name` that a shared file refuses to open, a link followed:
// "a folder has this name", "a link to a FIFO has this name, not a file", ...;
// empty for an ordinary file or nothing.
std::string NonFileAt(const std::string& name);

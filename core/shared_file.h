// Files opened with the sharing rules of a run, emulated with advisory locks:
// a reader shares its file with other readers and keeps writers out; a writer
// keeps everyone out. A conflicting lock held elsewhere is a sharing violation.
#pragma once

#include <string>

class TSharedFile {
public:
    // Both throw TIoError with the code of the failure.
    static TSharedFile OpenForReading(const std::string& name);
    // Replaces any old content, but only once the exclusive lock is held.
    static TSharedFile CreateForWriting(const std::string& name);

    TSharedFile(TSharedFile&& other) noexcept;
    TSharedFile& operator=(TSharedFile&& other) noexcept;
    TSharedFile(const TSharedFile&) = delete;
    TSharedFile& operator=(const TSharedFile&) = delete;
    ~TSharedFile();  // closes quietly; use Close() to learn of a failure

    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Returns 0 or the code of a failed close.
    int Close();

private:
    explicit TSharedFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

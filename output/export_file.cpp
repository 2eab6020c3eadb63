#include "output/export_file.h"

#include "core/file_beside.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 1 << 20;

}  // namespace

TExportFile::TExportFile(std::string path)
{
    // A link keeps being a link: its file is the one replaced.
    const TOutcome<std::filesystem::path> target = LinkTarget(path);
    if (!target)
        throw TExportError(target.Why());
    path_ = target.Value().string();
    // Only a file is replaced: a device or a FIFO a link leads to stays
    // what it is, and so does a folder.
    if (struct stat there; ::stat(path_.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
        throw TExportError(S_ISDIR(there.st_mode) ? "a folder has this name" : "not an ordinary file");
    fd_ = CreateFileBeside(path_, temporary_);
    if (fd_ < 0) {
        temporary_.clear();
        Fail(errno);
    }
    // An existing file keeps who may read and write it.
    if (struct stat old; ::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode) && !KeepAccessOf(fd_, old)) {
        const int err = errno;
        ::close(fd_);
        ::unlink(temporary_.c_str());
        Fail(err);
    }
    buffer_.reserve(BufferSize);
}

TExportFile::~TExportFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

void TExportFile::Fail(int err)
{
    throw TExportError(std::strerror(err));
}

void TExportFile::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t room = BufferSize - buffer_.size();
        const std::size_t taken = bytes.size() < room ? bytes.size() : room;
        buffer_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (buffer_.size() == BufferSize)
            Flush();
    }
}

void TExportFile::Flush()
{
    std::string_view left = buffer_;
    while (!left.empty()) {
        const ssize_t written = ::write(fd_, left.data(), left.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Fail(written == 0 ? ENOSPC : errno);
        left.remove_prefix(std::size_t(written));
    }
    buffer_.clear();
}

void TExportFile::Commit()
{
    Flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        Fail(errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        Fail(errno);
    temporary_.clear();
}

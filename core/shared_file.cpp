#include "core/shared_file.h"

#include "core/run_error.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the lock without waiting; on a conflict the file is closed and a
// sharing violation raised.
void LockOrThrow(int fd, int operation, const std::string& name)
{
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        int err = errno;
        ::close(fd);
        throw TIoError(err == EWOULDBLOCK ? IoCode::SharingViolation : IoCodeFromErrno(err), name);
    }
}

// A lease lasts only from its taking to its return; another program that
// opens the file in that moment makes the system signal this one (SIGIO),
// which must not end it.
void IgnoreLeaseBreaks()
{
    static const bool ignored = [] {
        struct sigaction current = {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGIO, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

// Whether another program holds the file open in a way that excludes this
// access, as far as the system tells: a read lease is refused while the
// file is open for writing elsewhere, a write lease while it is open
// elsewhere at all. Programs that hold a file open rarely lock it, so the
// locks alone miss them. Where no lease can be taken (another user's file,
// a file system without leases) nothing is known, and nothing is refused.
bool HeldElsewhere(int fd, int lease)
{
    IgnoreLeaseBreaks();
    if (::fcntl(fd, F_SETLEASE, lease) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN;
}

void RefuseIfHeldElsewhere(int fd, int lease, const std::string& name)
{
    if (!HeldElsewhere(fd, lease))
        return;
    ::close(fd);
    throw TIoError(IoCode::SharingViolation, name);
}

int OpenOrThrow(const std::string& name, int flags)
{
    int fd;
    do {
        fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int code = IoCodeFromErrno(errno);
        throw TIoError(code, name);
    }
    return fd;
}

}  // namespace

TSharedFile TSharedFile::OpenForReading(const std::string& name)
{
    // Non-blocking open, so a FIFO cannot stall the run; only a regular file
    // is read: a folder, FIFO or device (which may never end) is refused.
    int fd = OpenOrThrow(name, O_RDONLY | O_NONBLOCK);
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw TIoError(IoCode::AccessDenied, name);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    LockOrThrow(fd, LOCK_SH, name);
    RefuseIfHeldElsewhere(fd, F_RDLCK, name);
    return TSharedFile(fd);
}

TSharedFile TSharedFile::CreateForWriting(const std::string& name)
{
    // No O_TRUNC: the old content may only go once no one else holds the
    // file, and it goes by being written over. Emptying the file first would
    // free all its blocks only to allocate them again, which costs more than
    // the writing; cutting it at the end frees only what the new content
    // does not cover.
    // Non-blocking, so a FIFO of that name cannot stall the run: it fails at
    // once without a reader, and is refused with one, as it is no file.
    int fd;
    do {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int err = errno;
        throw TIoError(err == ENXIO ? IoCode::AccessDenied : IoCodeFromErrno(err), name);
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        ::close(fd);
        throw TIoError(IoCode::AccessDenied, name);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    LockOrThrow(fd, LOCK_EX, name);
    if (S_ISREG(info.st_mode))
        RefuseIfHeldElsewhere(fd, F_WRLCK, name);
    return TSharedFile(fd, S_ISREG(info.st_mode) ? info.st_size : -1);
}

int TSharedFile::CutAfter(long long length)
{
    if (length >= oldSize_)
        return 0;
    while (ftruncate(fd_, length) != 0)
        if (errno != EINTR)
            return IoCodeFromErrno(errno);
    oldSize_ = length;
    return 0;
}

TSharedFile::TSharedFile(TSharedFile&& other) noexcept : fd_(other.fd_), oldSize_(other.oldSize_)
{
    other.fd_ = -1;
}

TSharedFile& TSharedFile::operator=(TSharedFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        oldSize_ = other.oldSize_;
        other.fd_ = -1;
    }
    return *this;
}

TSharedFile::~TSharedFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int TSharedFile::Close()
{
    int fd = fd_;
    fd_ = -1;
    if (fd < 0 || ::close(fd) == 0)
        return 0;
    return errno == EINTR ? 0 : IoCodeFromErrno(errno);
}

std::string NonFileAt(const std::string& name)
{
    struct stat info;
    if (::lstat(name.c_str(), &info) != 0)
        return {};
    const std::string link = S_ISLNK(info.st_mode) ? "a link to " : "";
    if (!link.empty() && ::stat(name.c_str(), &info) != 0)
        return {};
    if (S_ISDIR(info.st_mode))
        return link + "a folder has this name";
    if (S_ISFIFO(info.st_mode))
        return link + "a FIFO has this name, not a file";
    if (S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return link + "a device or socket has this name, not a file";
    return {};
}

#include "core/folder_lock.h"

#include "core/interrupt.h"

#include <cerrno>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// How often a waiting program looks again: soon enough that it starts as
// the other ends, seldom enough to cost nothing; and Ctrl+C is seen.
constexpr long WaitStepNs = 50'000'000;
constexpr int StepsBeforeSayingSo = 10;

// 0 taken, else errno.
int TryLock(int fd, int kind = LOCK_EX)
{
    while (::flock(fd, kind | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

}  // namespace

TFolderLock TFolderLock::Take(const std::string& folder, const std::function<void()>& waiting,
                              const std::function<bool()>& stop)
{
    TFolderLock lock;
    lock.fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.fd_ < 0)
        return lock;
    int failed = TryLock(lock.fd_);
    // A wait as short as a viewer's read of the folder goes unsaid.
    for (int steps = 0; failed == EWOULDBLOCK && !Interrupted() && !(stop && stop()); ++steps) {
        if (steps == StepsBeforeSayingSo && waiting)
            waiting();
        const struct timespec step = {0, WaitStepNs};
        ::nanosleep(&step, nullptr);
        failed = TryLock(lock.fd_);
    }
    if (failed != 0)
        lock = TFolderLock();
    return lock;
}

TFolderLock TFolderLock::TryShare(const std::string& folder)
{
    TFolderLock lock;
    lock.fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.fd_ < 0)
        return lock;
    if (const int failed = TryLock(lock.fd_, LOCK_SH); failed != 0) {
        lock = TFolderLock();
        lock.busy_ = failed == EWOULDBLOCK;
    }
    return lock;
}

TFolderLock::TFolderLock(TFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), busy_(std::exchange(other.busy_, false))
{
}

TFolderLock& TFolderLock::operator=(TFolderLock&& other) noexcept
{
    std::swap(fd_, other.fd_);
    std::swap(busy_, other.busy_);
    return *this;
}

// Closing the folder's descriptor lets the lock go.
TFolderLock::~TFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

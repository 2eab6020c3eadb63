/*
 * Reads a whole hand-edited file into memory under a size limit, and recognizes text saved as
 * UTF-16. The name is checked first for a precise message, then the opened descriptor is checked
 * again, since the name may have come to stand for something else in between.
 */
#include "core/small_file.h"

#include "core/shared_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rounds up, so a limit below one megabyte is not shown as "0 MB".
std::string Megabytes(std::size_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

TOutcome<std::string> ReadSmallFile(const std::string& path, std::size_t limit, const std::string& what)
{
    const auto unreadable = [&path](int error) { return Problem(path + ": cannot be read: " + std::strerror(error)); };
    if (const std::string other = NonFileAt(path); !other.empty())
        return Problem(path + ": " + other);
    // Non-blocking, in case a FIFO took the name since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return unreadable(errno);
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Problem(path + ": no ordinary file");
    }
    const auto tooLong = [&] { return Problem(path + ": more than " + Megabytes(limit) + ", too long for " + what); };
    // Refuses an oversized file before any of it is read; a file of exactly the limit passes.
    if (std::size_t(info.st_size) > limit) {
        ::close(fd);
        return tooLong();
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Saved first, because close may change errno.
            const int error = errno;
            ::close(fd);
            return unreadable(error);
        }
        if (got == 0)
            break;
        text.append(buffer, std::size_t(got));
        if (text.size() > limit) {
            ::close(fd);
            return tooLong();  // it grew while being read
        }
    }
    ::close(fd);
    return text;
}

bool HasUtf16Mark(std::string_view text) { return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"); }

bool LooksLikeUtf16(std::string_view text)
{
    // An ASCII "A" is stored as 41 00 or 00 41, so looking at two bytes covers both byte orders.
    return HasUtf16Mark(text) || text.substr(0, 2).find('\0') != std::string_view::npos;
}

/*
 * Creates an empty, uniquely named file in the directory of a given path, copies an old file's
 * owner and mode onto an open descriptor, follows symbolic links to their end and identifies files
 * by device and inode. A random suffix is drawn and the exclusive open decides whether the name is
 * free, so there is no gap between checking and creating.
 */
#include "core/file_beside.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

constexpr mode_t NewFileMode = 0666;
constexpr int NameTries = 100;

// Six letters or digits that no other writer is likely to draw. A name that
// is taken after all is drawn again, so weak bits cost tries, never a file.
std::string RandomSuffix()
{
    static constexpr char Symbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<std::uint64_t> drawn{0};
    std::uint64_t bits = 0;
    // Without waiting for the kernel's random pool, a failed call falls back to clock, process id
    // and a counter, which separates threads that read the same clock tick.
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits)
        bits = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (std::uint64_t(::getpid()) << 40) ^ (drawn.fetch_add(1) * 0x9E3779B97F4A7C15u);
    std::string suffix(6, ' ');
    for (char& symbol : suffix) {
        symbol = Symbols[bits % (sizeof Symbols - 1)];
        bits /= sizeof Symbols - 1;
    }
    return suffix;
}

std::string TemporaryName(const std::string& path)
{
    const std::string tail = ".partial-" + RandomSuffix();
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t nameLength = path.size() - nameStart;
    // The tail has 15 characters, so with a NAME_MAX of 255 a 250-character name keeps its first
    // 240; a longer result would fail with ENAMETOOLONG.
    const std::size_t kept = std::min(nameLength, std::size_t(NAME_MAX) - tail.size());
    return path.substr(0, nameStart + kept) + tail;
}

}  // namespace

int CreateFileBeside(const std::string& path, std::string& name)
{
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        name = TemporaryName(path);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
        // Only a taken name is worth another draw; other errors return at once with errno intact.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool KeepAccessOf(int fd, const struct stat& old)
{
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);  // refused: the writer's own
    }
    // Set after the owner, because fchown may clear the set-user-ID and set-group-ID bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

TOutcome<std::filesystem::path> LinkTarget(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    // Links followed before a name counts as a circle, as the system counts.
    constexpr int MostLinks = 40;
    fs::path target = path;
    for (int hops = 0;; ++hops) {
        std::error_code failed;
        // A missing name is no link, so a dangling link yields the path it points to.
        if (!fs::is_symlink(fs::symlink_status(target, failed)))
            return target;
        if (hops == MostLinks)
            return Problem(path.string() + " is a link that leads in a circle");
        const fs::path next = fs::read_symlink(target, failed);
        if (failed)
            return Problem("cannot follow the link " + target.string() + ": " + failed.message());
        // A relative target counts from the link's own directory: /a/b pointing to c gives /a/c.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

std::optional<std::pair<dev_t, ino_t>> IdentityOf(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

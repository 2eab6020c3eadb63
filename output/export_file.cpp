#include "output/export_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 1 << 20;
// Exports are ordinary files others may read, like the slice files: the
// umask (or the folder's default ACL) applies when the file is made.
constexpr mode_t ExportMode = 0666;
constexpr int NameTries = 100;

// Six letters or digits that no other writer is likely to draw. A name that
// is taken after all is drawn again, so weak bits cost tries, never a file.
std::string RandomSuffix()
{
    static constexpr char Symbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<std::uint64_t> drawn{0};
    std::uint64_t bits = 0;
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

// `path` with ".partial-" and a suffix, its last part cut where that would
// make it longer than a name may be, so a name of the longest length has a
// temporary file too.
std::string TemporaryName(const std::string& path)
{
    const std::string tail = ".partial-" + RandomSuffix();
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t nameLength = path.size() - nameStart;
    const std::size_t kept = std::min(nameLength, std::size_t(NAME_MAX) - tail.size());
    return path.substr(0, nameStart + kept) + tail;
}

// A new file beside `path`, made the way every other file of a run is made,
// so the system applies the umask itself. (mkostemp makes a private file,
// and reading the umask to widen it means setting it, for every thread.)
int CreateTemporary(const std::string& path, std::string& name)
{
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        name = TemporaryName(path);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ExportMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

TExportFile::TExportFile(std::string path) : path_(std::move(path))
{
    fd_ = CreateTemporary(path_, temporary_);
    if (fd_ < 0) {
        temporary_.clear();
        Fail(errno);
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

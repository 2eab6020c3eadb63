#include "output/slice_files.h"

#include "core/input_file.h"
#include "core/interrupt.h"
#include "core/run_error.h"
#include "core/shared_file.h"
#include "output/slice_value_format.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// i in 3 characters, j in 4, the value field, CR LF; i and j stay below 100.
constexpr std::size_t LineMaxLength = 3 + 4 + SliceValueMaxLength + 2;
// Formatting is most of the work, so it runs on worker threads a few files
// ahead of the writer, which keeps the file order and its failure rules.
constexpr int FormatterThreads = 2;
constexpr int FilesAhead = 6;
// Below this grid size the writer formats alone: starting a thread would
// cost more than the formatting it takes over.
constexpr int SmallestGridForWorkers = 24;

char* AppendRightAligned(int number, int width, char* out)
{
    char digits[12];
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    auto length = int(end - digits);
    for (; width > length; --width)
        *out++ = ' ';
    std::memcpy(out, digits, std::size_t(length));
    return out + length;
}

// i right-aligned in 3 characters and j in 4; both are below 100, so the
// seven characters are built in place and moved at once.
char* AppendLinePrefix(int i, int j, char* out)
{
    char prefix[7] = {' ', ' ', ' ', ' ', ' ', ' ', ' '};
    prefix[2] = char('0' + i % 10);
    if (i >= 10)
        prefix[1] = char('0' + i / 10);
    prefix[6] = char('0' + j % 10);
    if (j >= 10)
        prefix[5] = char('0' + j / 10);
    std::memcpy(out, prefix, sizeof prefix);
    return out + sizeof prefix;
}

// All lines of one slice file: i outer, j inner.
std::size_t FormatSlice(const TWorkState& state, int axis, int k, char* out)
{
    const int n = state.GridSize;
    char* p = out;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            p = AppendLinePrefix(i, j, p);
            p = AppendSliceValue(state.ErrorGrid[axis][i][j][k], p);
            *p++ = '\r';
            *p++ = '\n';
        }
    }
    return std::size_t(p - out);
}

// Formats the files' contents, in file order, into a ring of buffers ahead of
// the writer. Files are numbered X slices first, then Y, then Z. If no worker
// has started a file when the writer needs it, the writer formats it itself,
// so the result does not depend on the workers starting at all.
class TSliceFormatter {
public:
    TSliceFormatter(const TWorkState& state, int fileCount)
        : state_(state),
          fileCount_(fileCount),
          buffers_(std::size_t(std::min(FilesAhead, fileCount))),
          readyFile_(buffers_.size(), -1)
    {
        // Room for the longest lines; left uninitialised, so that only the
        // pages the usual short lines reach are ever touched.
        std::size_t capacity = std::size_t(state.GridSize) * std::size_t(state.GridSize) * LineMaxLength;
        for (TBuffer& buffer : buffers_)
            buffer.Text = std::make_unique_for_overwrite<char[]>(capacity);
        // Reserved first, so that nothing but starting a thread can fail once
        // one runs: the destructor, which stops and joins them, would not run
        // for a constructor that throws.
        workers_.reserve(FormatterThreads);
        const int workerCount =
            state.GridSize < SmallestGridForWorkers ? 0 : std::min(FormatterThreads, fileCount - 1);
        for (int t = 0; t < workerCount; ++t) {
            try {
                workers_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // the writer formats what no worker takes
            }
        }
    }

    ~TSliceFormatter()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        workers_.clear();  // joins
    }

    TSliceFormatter(const TSliceFormatter&) = delete;
    TSliceFormatter& operator=(const TSliceFormatter&) = delete;

    // The content of `file`; files must be taken and released in order.
    std::string_view Take(int file)
    {
        std::unique_lock lock(mutex_);
        if (nextToFormat_ == file) {
            ++nextToFormat_;
            FormatUnlocked(lock, file);
        }
        changed_.wait(lock, [&] { return readyFile_[Slot(file)] == file; });
        const TBuffer& buffer = buffers_[Slot(file)];
        return std::string_view(buffer.Text.get(), buffer.Length);
    }

    void Release(int file)
    {
        {
            std::lock_guard lock(mutex_);
            readyFile_[Slot(file)] = -1;
            released_ = file + 1;
        }
        changed_.notify_all();
    }

private:
    struct TBuffer {
        std::unique_ptr<char[]> Text;
        std::size_t Length = 0;
    };

    std::size_t Slot(int file) const { return std::size_t(file) % buffers_.size(); }

    bool NothingLeft() const { return stopping_ || nextToFormat_ >= fileCount_; }
    bool SlotFree() const { return nextToFormat_ < released_ + int(buffers_.size()); }

    void Work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return NothingLeft() || SlotFree(); });
            if (NothingLeft())
                return;
            FormatUnlocked(lock, nextToFormat_++);
        }
    }

    void FormatUnlocked(std::unique_lock<std::mutex>& lock, int file)
    {
        lock.unlock();
        const int n = state_.GridSize;
        TBuffer& buffer = buffers_[Slot(file)];
        buffer.Length = FormatSlice(state_, file / n, file % n, buffer.Text.get());
        lock.lock();
        readyFile_[Slot(file)] = file;
        changed_.notify_all();
    }

    const TWorkState& state_;
    const int fileCount_;
    std::vector<TBuffer> buffers_;
    std::vector<int> readyFile_;  // the file each buffer holds, -1 for none
    std::mutex mutex_;
    std::condition_variable changed_;
    int nextToFormat_ = 0;
    int released_ = 0;  // files below this are written; their buffers are free
    bool stopping_ = false;
    std::vector<std::jthread> workers_;
};

// Writes text from the start of the file; returns 0 or the code of the
// failure, and in `written` how many bytes went out before it.
int WriteAll(int fd, std::string_view text, std::size_t& written)
{
    written = 0;
    while (written < text.size()) {
        ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return IoCodeFromErrno(errno);
        if (count == 0)
            return IoCode::DiskFull;
        written += std::size_t(count);
    }
    return 0;
}

// The files a run has written to, and its input: a slice file's name that
// leads to one of them (a link, a second hard link) is refused, as a file
// that may not be written, before a byte of it changes. Else the run would
// write over its own input, or one slice over another, and say it succeeded.
class TFilesOfTheRun {
public:
    TFilesOfTheRun()
    {
        if (struct stat input; ::stat(InputFileName, &input) == 0)
            taken_.push_back({input.st_dev, input.st_ino});
    }

    void Take(const TSharedFile& file, const std::string& name)
    {
        struct stat info;
        if (::fstat(file.Fd(), &info) != 0)
            return;
        const std::pair<dev_t, ino_t> id = {info.st_dev, info.st_ino};
        if (std::find(taken_.begin(), taken_.end(), id) != taken_.end())
            throw TIoError(IoCode::AccessDenied, name);
        taken_.push_back(id);
    }

private:
    std::vector<std::pair<dev_t, ino_t>> taken_;
};

// The new content goes over the old bytes in place and the rest of them is
// cut off, so the file ends up holding only what this run wrote, also when a
// write fails part of the way.
void WriteSliceFile(const std::string& name, std::string_view text, TFilesOfTheRun& files)
{
    TSharedFile out = TSharedFile::CreateForWriting(name);
    files.Take(out, name);
    std::size_t written = 0;
    int code = WriteAll(out.Fd(), text, written);
    if (int cut = out.CutAfter(static_cast<long long>(written)); code == 0)
        code = cut;
    if (code == 0)
        code = out.Close();
    if (code != 0)
        throw TIoError(code, name);
}

}  // namespace

std::string SliceFileName(int axis, int k)
{
    static constexpr char AxisLetters[] = {'X', 'Y', 'Z'};
    char digits[12];
    char* end = AppendRightAligned(k, 3, digits);
    for (int c = 0; c < 2; ++c)
        if (digits[c] == ' ')
            digits[c] = '0';
    return AxisLetters[std::clamp(axis, 0, 2)] + std::string(digits, end) + ".txt";
}

bool IsSliceFileName(const std::string& name)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return name.size() == 8 && (name[0] == 'X' || name[0] == 'Y' || name[0] == 'Z') && digit(name[1]) &&
           digit(name[2]) && digit(name[3]) && name.compare(4, 4, ".txt") == 0;
}

void WriteSliceFiles(const TWorkState& state)
{
    const int n = state.GridSize;
    if (n <= 0)
        return;
    CheckGridSize(n);

    const int fileCount = 3 * n;
    TSliceFormatter formatter(state, fileCount);
    TFilesOfTheRun files;
    for (int file = 0; file < fileCount; ++file) {
        if (Interrupted())
            throw TRunInterrupted{file, fileCount};
        WriteSliceFile(SliceFileName(file / n, file % n), formatter.Take(file), files);
        formatter.Release(file);
    }
}

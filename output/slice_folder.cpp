#include "output/slice_folder.h"

#include "core/run_error.h"
#include "core/shared_file.h"
#include "core/work_state.h"
#include "output/slice_files.h"
#include "output/slice_value_format.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tells a slot that holds an offset from one that holds text: an accepted field of 8 characters
// begins with a blank, a digit or a minus sign, so this byte cannot open one.
constexpr char LongTextMark = '\x01';
constexpr std::size_t PrefixLength = 7;  // i in 3 characters, j in 4
constexpr std::size_t LineMaxLength = PrefixLength + SliceValueMaxLength + 2;
// Integer digits up to which digits / 10^4 is exact as one division.
constexpr std::size_t ExactDivisionDigits = 11;
// How much of a bad line a message quotes.
constexpr std::size_t QuotedLength = 48;

// Why a folder cannot be shown; caught in ReadSliceFolder.
class TFolderProblem : public std::runtime_error {
public:
    TFolderProblem(TSliceFolderStatus status, const std::string& what)
        : std::runtime_error(what), Status(status)
    {
    }
    TSliceFolderStatus Status;
};

// Does not return, so the code after a failed check may rely on what was checked.
[[noreturn]] void Bad(const std::string& what) { throw TFolderProblem(TSliceFolderStatus::Bad, what); }

std::string AtLine(const std::string& file, std::size_t line, const std::string& what)
{
    return file + " line " + std::to_string(line) + ": " + what;
}

// A line as a message quotes it: printable bytes only, cut short.
std::string Quoted(std::string_view text)
{
    std::string shown = "\"";
    // Control and non-ASCII bytes become '?', so a damaged file cannot break up the message.
    for (char c : text.substr(0, QuotedLength))
        shown += (c >= ' ' && c <= '~') ? c : '?';
    return shown + (text.size() > QuotedLength ? "...\"" : "\"");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t LeadingDigits(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && IsDigit(text[n]))
        ++n;
    return n;
}

// The field is exactly the text right-aligned in 8 characters, or the text
// whole when it is longer; `signBlank` is a blank the text begins with
// (positive scientific values) that padding does not count.
bool IsLaidOut(std::string_view field, std::size_t textLength, bool signBlank)
{
    // "0.0500" needs a field of 8. "1.0E+0036" has 9 characters and a sign blank, so its field
    // must have 10.
    const std::size_t whole = textLength + (signBlank ? 1 : 0);
    return field.size() == std::max<std::size_t>(SliceValueWidth, whole);
}

// The text must be used up to its end. A number outside the range of a double, such as 1.0E+0400,
// gives nullopt, not infinity.
std::optional<double> Converted(std::string_view text, std::chars_format format)
{
    double value = 0;
    auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (failed != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "-"? digits "." four digits, no leading zero but for "0".
std::optional<double> FixedValue(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    std::string_view digits = text.substr(negative ? 1 : 0);
    const std::size_t whole = LeadingDigits(digits);
    // The order of the tests matters: once the size is known to be whole + 5 (the point and four
    // decimals), digits[whole] is within the text. "00.0500" fails on its leading zero, "0.0500"
    // passes.
    if (whole == 0 || (whole > 1 && digits[0] == '0') || digits.size() != whole + 5 ||
        digits[whole] != '.' || LeadingDigits(digits.substr(whole + 1)) != 4)
        return std::nullopt;
    // 11 integer digits and 4 decimals make at most 15 digits, which stays below 2^53 (about
    // 9.007e15), so `units` converts to a double without rounding.
    if (whole > ExactDivisionDigits)
        return Converted(text, std::chars_format::fixed);
    // Both operands are exact doubles, so the one rounding of the quotient
    // gives the double nearest to the decimal, as a full conversion would.
    std::uint64_t units = 0;
    // "12.3456" gives 123456 units, and the division gives back 12.3456.
    for (char c : digits)
        if (c != '.')
            units = units * 10 + std::uint64_t(c - '0');
    const double value = double(units) / 10000.0;
    // Negating after the division keeps the sign of zero: "-0.0000" becomes -0.0.
    return negative ? -value : value;
}

// "-"? digit "." digit "E" sign four digits.
std::optional<double> ScientificValue(std::string_view text)
{
    std::string_view mantissa = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
    // The size is tested first, so the fixed positions read after it exist; "1.0E+0036" fills all
    // 9.
    if (mantissa.size() != 9 || !IsDigit(mantissa[0]) || mantissa[1] != '.' || !IsDigit(mantissa[2]) ||
        mantissa[3] != 'E' || (mantissa[4] != '+' && mantissa[4] != '-') ||
        LeadingDigits(mantissa.substr(5)) != 4)
        return std::nullopt;
    return Converted(text, std::chars_format::scientific);
}

std::optional<double> SpecialValue(std::string_view text)
{
    if (text == "+Inf")
        return std::numeric_limits<double>::infinity();
    if (text == "-Inf")
        return -std::numeric_limits<double>::infinity();
    if (text == "Nan")
        return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

// i right-aligned in 3 characters and j in 4, as the writer begins a line;
// both lie below 100.
class TLinePrefix {
public:
    void Set(int i, int j)
    {
        // Put writes places 1 and 2 for i, 5 and 6 for j; places 0, 3 and 4 keep their initial
        // blanks. i = 7 and j = 42 give "  7  42".
        Put(i, text_.data() + 1);
        Put(j, text_.data() + 5);
    }
    bool Begins(std::string_view line) const
    {
        // The length test keeps memcmp from reading past the end of a short line.
        return line.size() >= PrefixLength && std::memcmp(line.data(), text_.data(), PrefixLength) == 0;
    }
    std::string Text() const { return std::string(text_.data(), PrefixLength); }

private:
    // The last two places of a field.
    static void Put(int number, char* places)
    {
        // The blank is written too, because one object serves a whole file: when j returns to 0
        // after a row, the old tens digit must go.
        places[0] = number >= 10 ? char('0' + number / 10) : ' ';
        places[1] = char('0' + number % 10);
    }
    std::array<char, PrefixLength> text_ = {' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

std::string LinesOfGrid(int n)
{
    return "a grid of " + std::to_string(n) + " has " + std::to_string(n * n) + " lines";
}

// `line` comes without its CR LF, and `number` counts from 1. The expected i and j come from the
// caller's loops, so a swapped, repeated or skipped line is refused here.
void ParseLine(std::string_view line, const std::string& name, std::size_t number, int axis, int i,
               int j, int k, TSliceGrid& grid, TLinePrefix& prefix)
{
    prefix.Set(i, j);
    if (!prefix.Begins(line))
        Bad(AtLine(name, number,
                   "expected i " + std::to_string(i) + " and j " + std::to_string(j) + " (\"" +
                       prefix.Text() + "\") at the start, found " + Quoted(line) + "."));
    // The padding stays in the field: ParseSliceValueField checks it, and Set tells short from
    // long fields by the full length.
    const std::string_view field = line.substr(PrefixLength);
    std::optional<TSliceValue> value = ParseSliceValueField(field);
    if (!value)
        Bad(AtLine(name, number, "no value field of four decimals in " + Quoted(line) + "."));
    grid.Set(axis, i, j, k, value->Value, field);
}

// The lines of one file: i outer, j inner, each ending in CR LF.
void ParseSliceFile(std::string_view bytes, const std::string& name, int axis, int k, TSliceGrid& grid)
{
    const int n = grid.GridSize();
    std::size_t pos = 0;
    std::size_t number = 0;
    TLinePrefix prefix;
    // Said as such, rather than as a file that ends after line 0.
    if (bytes.empty())
        Bad(name + " is empty.");
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            ++number;
            if (pos == bytes.size())
                Bad(name + " ends after line " + std::to_string(number - 1) + ", but " + LinesOfGrid(n) +
                    ".");
            const std::size_t end = bytes.find('\n', pos);
            if (end == std::string_view::npos)
                Bad(AtLine(name, number, "cut short: the line has no line end."));
            if (end == pos || bytes[end - 1] != '\r')
                Bad(AtLine(name, number, "ends in LF alone; slice files end their lines in CR LF."));
            ParseLine(bytes.substr(pos, end - 1 - pos), name, number, axis, i, j, k, grid, prefix);
            pos = end + 1;
        }
    }
    if (pos != bytes.size())
        Bad(AtLine(name, number + 1, "more lines than the " + std::to_string(number) + " of a grid of " +
                                         std::to_string(n) + "."));
}

// N is the number of lines of X000.txt that begin with i 0; the reading of
// the whole file then tells whether it holds N x N lines.
int GridSizeOf(std::string_view bytes, const std::string& name)
{
    int rows = 0;
    std::size_t pos = 0;
    while (pos < bytes.size() && bytes.substr(pos, 3) == "  0") {
        if (++rows > MaxGridSize)
            Bad(AtLine(name, std::size_t(rows),
                       "more than " + std::to_string(MaxGridSize) + " lines with i 0; grids go up to " +
                           std::to_string(MaxGridSize) + "."));
        const std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    // An empty file, or a first line without i 0, is reported by the
    // reading of the file.
    return std::max(rows, 1);
}

std::size_t SizeLimit(int n) { return std::size_t(n) * std::size_t(n) * LineMaxLength; }

// Reads `name`; returns false when it does not exist.
bool ReadFile(TSliceFileSource& files, const std::string& name, std::size_t limit, std::string& bytes)
{
    bool found = false;
    try {
        // A TFolderProblem thrown by the source is not a TIoError, so it passes the handler below
        // with its own status and message.
        found = files.Read(name, limit, bytes);
    } catch (const TIoError& error) {
        // Kept apart from the other failures because it passes: the same folder may be readable a
        // little later.
        if (error.Code() == IoCode::SharingViolation)
            throw TFolderProblem(TSliceFolderStatus::Busy, name + " is being written.");
        Bad(name + " cannot be read: " + WithFullStop(error.what()));
    }
    if (found && bytes.size() > limit)
        Bad(name + " is larger than a slice file of this grid can be.");
    return found;
}

void ReadAll(TSliceFileSource& files, TSliceFolder& folder)
{
    std::string bytes;
    const std::string first = SliceFileName(AxisX, 0);
    if (!ReadFile(files, first, SizeLimit(MaxGridSize), bytes)) {
        // The grid is read from the first file: without it, other slice
        // files mean results with a file lost, not a folder without any.
        for (int axis = AxisX; axis <= AxisZ; ++axis)
            for (int k = 0; k < MaxGridSize; ++k)
                if (const std::string name = SliceFileName(axis, k); name != first && files.Exists(name))
                    Bad(first + " is missing, though the folder holds " + name +
                        ": a grid's slice files start with " + first + ".");
        throw TFolderProblem(TSliceFolderStatus::NoResults, "There is no " + first + ".");
    }
    const int n = GridSizeOf(bytes, first);
    TSliceGrid grid(n);
    for (int axis = AxisX; axis <= AxisZ; ++axis) {
        for (int k = 0; k < n; ++k) {
            const std::string name = SliceFileName(axis, k);
            if ((axis != AxisX || k != 0) && !ReadFile(files, name, SizeLimit(n), bytes))
                Bad(name + " is missing; a grid of " + std::to_string(n) + " has the files " + first +
                    " to " + SliceFileName(AxisZ, n - 1) + ".");
            grid.HoldFiles(axis * n + k + 1);
            ParseSliceFile(bytes, name, axis, k, grid);
            // Room for the whole grid only once its first file holds N x N
            // good lines: a short bad file costs no more than itself.
            if (axis == AxisX && k == 0)
                grid.ReserveAll();
        }
    }
    folder.Grid = std::move(grid);
    for (int axis = AxisX; axis <= AxisZ; ++axis)
        for (int k = n; k < MaxGridSize; ++k)
            folder.IgnoredFiles += files.Exists(SliceFileName(axis, k));
}

class TDiskFolder final : public TSliceFileSource {
public:
    explicit TDiskFolder(const std::string& folder) : folder_(folder) {}

    bool Read(const std::string& name, std::size_t limit, std::string& bytes) override
    {
        std::optional<TSharedFile> file;
        try {
            file.emplace(TSharedFile::OpenForReading(PathOf(name)));
        } catch (const TIoError& error) {
            // A missing file is an answer, not an error: ReadAll makes NoResults of it for
            // X000.txt and Bad for the others.
            if (error.Code() == IoCode::FileNotFound)
                return false;
            if (std::string other = NonFileAt(PathOf(name)); !other.empty())
                Bad(name + " cannot be read: " + other + ".");
            throw;
        }
        // Sized from the file, so the buffer is not cleared anew for each file;
        // one byte more than the limit tells a file that is too large.
        struct stat info;
        const std::size_t size = fstat(file->Fd(), &info) == 0 ? std::size_t(info.st_size) : limit;
        // A file of 1000 bytes under the limit gets a buffer of 1001: one read can fill 1000, and
        // the next returns 0 and ends the loop. A file over the limit yields limit + 1 bytes,
        // which ReadFile refuses.
        bytes.resize(std::min(size, limit) + 1);
        std::size_t filled = 0;
        // read may return fewer bytes than asked for, so it is repeated until the buffer is full
        // or the file ends; an interrupted call is simply tried again.
        while (filled < bytes.size()) {
            const ssize_t got = ::read(file->Fd(), bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw TIoError(IoCodeFromErrno(errno));
            if (got == 0)
                break;
            filled += std::size_t(got);
        }
        bytes.resize(filled);
        return true;
    }

    bool Exists(const std::string& name) override
    {
        // With an error code, exists returns false on failure instead of throwing, so a file that
        // cannot be examined counts as absent.
        std::error_code failed;
        return std::filesystem::exists(PathOf(name), failed);
    }

private:
    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
    std::string folder_;
};

}  // namespace

TSliceGrid::TSliceGrid(int gridSize) : n_(std::clamp(gridSize, 0, MaxGridSize)) {}

// Reserving does not change the size: cells remain out of bounds until HoldFiles reaches them, but
// its later resizes need not move the data.
void TSliceGrid::ReserveAll()
{
    const std::size_t cells = 3 * std::size_t(n_) * std::size_t(n_) * std::size_t(n_);
    values_.reserve(cells);
    texts_.reserve(cells);
}

void TSliceGrid::HoldFiles(int files)
{
    const std::size_t cells = std::size_t(std::clamp(files, 0, 3 * n_)) * std::size_t(n_) * std::size_t(n_);
    // Grows and never shrinks, so values already set survive a call with a smaller count. Both
    // vectors keep the same size, as one index serves both.
    if (cells > values_.size()) {
        values_.resize(cells);
        texts_.resize(cells);
    }
}

// The view points into the grid's own storage, so it must not be used after the grid is changed or
// destroyed.
std::string_view TSliceGrid::Text(int axis, int i, int j, int k) const
{
    const std::array<char, SliceValueWidth>& slot = texts_[Index(axis, i, j, k)];
    if (slot[0] != LongTextMark) {
        std::string_view field(slot.data(), slot.size());
        return field.substr(std::min(field.find_first_not_of(' '), field.size()));
    }
    std::uint32_t offset;
    // The offset lies one byte into the slot, where a uint32_t need not be aligned, so it is
    // copied out rather than read through a cast pointer.
    std::memcpy(&offset, slot.data() + 1, sizeof offset);
    // The view's length is found by searching for the NUL that Set put after the text.
    return std::string_view(longTexts_.data() + offset);
}

void TSliceGrid::Set(int axis, int i, int j, int k, double value, std::string_view field)
{
    const std::size_t index = Index(axis, i, j, k);
    values_[index] = value;
    std::array<char, SliceValueWidth>& slot = texts_[index];
    if (field.size() == SliceValueWidth) {
        std::memcpy(slot.data(), field.data(), SliceValueWidth);
        return;
    }
    // Taken before appending, so it marks where this text starts. If "-100.0000" is the first long
    // text, it gets offset 0 and fills 10 bytes with its NUL; the next gets 10.
    const auto offset = std::uint32_t(longTexts_.size());
    // Drops the sign blank of a positive scientific value, so Text gives long and short values
    // alike without leading blanks.
    longTexts_.append(field.substr(std::min(field.find_first_not_of(' '), field.size())));
    longTexts_.push_back('\0');
    slot.fill('\0');
    slot[0] = LongTextMark;
    std::memcpy(slot.data() + 1, &offset, sizeof offset);
}

std::optional<TSliceValue> ParseSliceValueField(std::string_view field)
{
    const std::size_t start = field.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view text = field.substr(start);
    if (text.size() > SliceValueMaxLength)
        return std::nullopt;
    std::optional<double> value = FixedValue(text);
    if (!value)
        value = SpecialValue(text);
    bool signBlank = false;
    if (!value) {
        value = ScientificValue(text);
        // A positive scientific value is written with a blank in place of the sign. That blank was
        // skipped as if it were padding, so IsLaidOut has to count it again.
        signBlank = text[0] != '-';
    }
    if (!value || !IsLaidOut(field, text.size(), signBlank))
        return std::nullopt;
    // Text is a view into the caller's `field` and is valid only as long as those characters are.
    return TSliceValue{*value, text};
}

std::string IgnoredFilesNote(const TSliceFolder& folder)
{
    if (folder.IgnoredFiles == 0)
        return "";
    // Slices count from 0, so N is also the number of the first slice that lies outside the grid.
    const int n = folder.Grid.GridSize();
    return "Ignored " + std::to_string(folder.IgnoredFiles) + " slice file" +
           (folder.IgnoredFiles == 1 ? "" : "s") + " of slice " + std::to_string(n) +
           " and beyond: the grid is " + std::to_string(n) + " (from " + SliceFileName(AxisX, 0) +
           "), they are left from an earlier run with a larger grid.";
}

TSliceFolder ReadSliceFolder(TSliceFileSource& files)
{
    TSliceFolder folder;
    try {
        ReadAll(files, folder);
        folder.Status = TSliceFolderStatus::Read;
    } catch (const TFolderProblem& problem) {
        // Starts from an empty result, so Busy, Bad and NoResults come with a grid of size 0 and
        // no ignored files.
        folder = TSliceFolder();
        folder.Status = problem.Status;
        folder.Problem = problem.what();
    }
    return folder;
}

TSliceFolder ReadSliceFolder(const std::string& folder)
{
    TDiskFolder files(folder);
    return ReadSliceFolder(files);
}

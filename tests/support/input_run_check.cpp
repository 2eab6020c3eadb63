/*
 * Runs the reader, and for small grids the error field and slice writer, on arbitrary bytes and
 * reports the first broken rule as text. CheckInputRun writes the file, marks the work state as
 * unread, reads, looks for a file left held, then computes and checks the slice files. If nothing
 * has failed by then, every token of the bytes goes through ConvertInteger and ConvertReal and is
 * compared with a second, plain reading. All stages after the marking share the caller's
 * TWorkState, so its numbers mean something only once the outcome is Read.
 */
#include "support/input_run_check.h"

#include "core/axis_error/axis_error.h"
#include "core/input_file.h"
#include "core/run_error.h"
#include "core/number_syntax.h"
#include "output/slice_files.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Values no reading produces, so a field the reader never touched shows.
constexpr std::int32_t UnreadInteger = -12345;
constexpr double UnreadReal = -12345.5;

// ------------------------------------------------ a plain reading of tokens
// Written apart from the reader, the way the syntax reads in words.

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Takes at most one sign and returns true for a minus. In "+-5" the "-" stays behind and later
// fails as a digit.
bool SkipSign(std::string_view& text)
{
    bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return negative;
}

std::size_t SkipDigits(std::string_view& text)
{
    std::size_t count = 0;
    while (count < text.size() && IsDecimalDigit(text[count]))
        ++count;
    text.remove_prefix(count);
    return count;
}

std::optional<std::int32_t> PlainInteger(std::string_view text)
{
    bool negative = SkipSign(text);
    bool hex = false;
    // Only one prefix is taken: "$x1F" leaves "x1F", which fails because x is no hex digit.
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            text.remove_prefix(prefix.size());
            hex = true;
            break;
        }
    }
    // A sign or a prefix with nothing after it is no integer, unlike a real, where a lone sign
    // counts as zero.
    if (text.empty())
        return std::nullopt;
    for (char c : text)
        if (!(hex ? IsHexDigit(c) : IsDecimalDigit(c)))
            return std::nullopt;
    // Leading zeros go before the length is judged, so "000000000012" is 12 and "000" becomes "0".
    // The limit of 8 or 10 digits then keeps std::stoll from overflowing.
    std::size_t first = text.find_first_not_of('0');
    std::string significant(first == std::string_view::npos ? "0" : text.substr(first));
    if (significant.size() > (hex ? 8u : 10u))
        return std::nullopt;
    long long magnitude = std::stoll(significant, nullptr, hex ? 16 : 10);
    if (hex) {
        // Eight hex digits fill all 32 bits, so the value wraps instead of being refused:
        // "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1. Negating in unsigned arithmetic keeps this
        // defined for 0x80000000 too.
        auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    // The range is tested after the sign is applied, so "-2147483648" passes while "2147483648"
    // does not.
    long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

struct TRealShape {
    bool Valid = false;
    bool HasDigits = false;  // a lone sign or point reads as zero
};

// Judges only the form, not the value. Exponent digits are not counted in `digits`: ".e5" is valid
// but has none, while "1e" is invalid because an exponent mark needs at least one digit.
TRealShape PlainRealShape(std::string_view text)
{
    SkipSign(text);
    std::size_t digits = SkipDigits(text);
    if (text.starts_with('.')) {
        text.remove_prefix(1);
        digits += SkipDigits(text);
    }
    if (text.starts_with('e') || text.starts_with('E')) {
        text.remove_prefix(1);
        SkipSign(text);
        if (SkipDigits(text) == 0)
            return {};
    }
    return {text.empty(), digits > 0};
}

std::string Quoted(std::string_view token) { return "\"" + std::string(token) + "\""; }

std::string IntegerTokenProblem(std::string_view token)
{
    std::optional<std::int32_t> read = ConvertInteger(token);
    std::optional<std::int32_t> plain = PlainInteger(token);
    // Two empty optionals compare equal, so agreeing that a token is invalid counts as agreement.
    if (read == plain)
        return "";
    return "integer " + Quoted(token) + " reads as " + (read ? std::to_string(*read) : "invalid") + ", not " +
           (plain ? std::to_string(*plain) : "invalid");
}

// The reading is not always correctly rounded, but never further off than a
// few units of the extended digits, far below one unit of a double.
std::string RealTokenProblem(std::string_view token)
{
    TRealShape shape = PlainRealShape(token);
    std::optional<TExtendedReal> real = ConvertReal(token);
    if (real.has_value() != shape.Valid)
        return "real " + Quoted(token) + (shape.Valid ? " refused" : " accepted");
    // Without digits there is nothing to compare with: strtold finds no number in "-" and returns
    // plain 0.
    if (!real || !shape.HasDigits)
        return "";
    // Stays empty when StoredDouble throws, which below stands for an overflow.
    std::optional<double> stored;
    try {
        stored = StoredDouble(*real);
    } catch (const TArithmeticError&) {
    }
    long double exact = std::strtold(std::string(token).c_str(), nullptr);
    long double size = std::fabs(exact);
    bool wrong = false;
    // In the normal range the error may be at most 2^-50 of the value, four times the gap between
    // doubles at 1. The negated <= makes a NaN count as wrong. A finite result for zero must be
    // zero with the same sign, and above 1e309 no finite result is right. Nonzero sizes below
    // DBL_MIN, and those between 1e307 and 1e309, are not judged, as they lie at the edges of what
    // a double holds.
    if (size >= DBL_MIN && size <= 1e307L)
        wrong = !stored || !(std::fabs(*stored - exact) <= size * 0x1p-50L);
    else if (size == 0)
        wrong = stored && std::isfinite(*stored) && (*stored != 0 || std::signbit(*stored) != std::signbit(exact));
    else if (size > 1e309L)
        wrong = stored && std::isfinite(*stored);
    if (!wrong)
        return "";
    return "real " + Quoted(token) + " reads as " + (stored ? std::to_string(*stored) : "an overflow");
}

// Each run of bytes above 32 up to a Ctrl-Z, cut as the reader cuts it.
std::string TokenProblems(std::string_view bytes)
{
    // Without a mark, find gives npos and substr keeps all the bytes.
    bytes = bytes.substr(0, bytes.find(char(EndOfFileMark)));
    std::size_t at = 0;
    while (at < bytes.size()) {
        while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) <= ' ')
            ++at;
        std::size_t end = at;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) > ' ')
            ++end;
        std::string_view run = bytes.substr(at, end - at);
        at = end;
        // White space at the end leaves an empty run.
        if (run.empty())
            continue;
        // Each run is tried both as an integer and as a real, wherever it stands in the file, and
        // each time cut to that kind's own limit.
        std::string problem = IntegerTokenProblem(run.substr(0, IntegerTokenLimit));
        if (problem.empty())
            problem = RealTokenProblem(run.substr(0, RealTokenLimit));
        if (!problem.empty())
            return problem;
    }
    return "";
}

// ------------------------------------------------------------ the run itself

std::string WriteInputFile(std::string_view bytes)
{
    int fd = ::open(InputFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return "cannot create Input.txt";
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) {
            ::close(fd);
            return "cannot write Input.txt";
        }
        // write may take only part of the bytes, so the loop goes on with what is left.
        bytes.remove_prefix(std::size_t(written));
    }
    return ::close(fd) == 0 ? "" : "cannot close Input.txt";
}

// The caller's state may still hold numbers from an earlier input; without this they could pass
// for values just read.
void MarkUnread(TWorkState& state)
{
    state.GridSize = UnreadInteger;
    state.ErrorScale = UnreadReal;
    state.RefCount = UnreadInteger;
    for (TRefPoint& point : state.RefPoints)
        point.Pos = {UnreadReal, UnreadReal, UnreadReal};
}

bool HeldNow(const std::string& name)
{
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // flock locks belong to the open file description, so a lock held through another descriptor
    // of this same process also makes this fail. A lock gained here goes with the close below. A
    // file that cannot be opened counts as not held.
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// A file some descriptor of ours still holds keeps an exclusive lock away.
bool StillHeld(const std::string& name)
{
    int waited = 0;
    for (; HeldNow(name); ++waited) {
        if (waited >= PassingHoldMilliseconds)
            return true;
        ::usleep(1000);
    }
    NotePassingHold(name, waited);
    return false;
}

// The reading, past a passing hold on the file (see above), which the
// reader rightly refuses as a sharing violation while it lasts.
void ReadInputPastPassingHolds(TWorkState& state)
{
    for (int waited = 0;; ++waited) {
        try {
            ReadInput(state);
            NotePassingHold(InputFileName, waited);
            return;
        } catch (const TIoError& error) {
            // Only a sharing violation is waited out, for about 500 tries 1 ms apart. Anything
            // else is rethrown unchanged, so that ReadProblem can judge it by its code.
            if (error.Code() != IoCode::SharingViolation || waited >= PassingHoldMilliseconds)
                throw;
        }
        ::usleep(1000);
    }
}

// Needed beside the problem text, which is empty both for a good reading and for a failure the
// rules allow; only after Read may the grid be computed.
enum class TReadOutcome { Read, Failed };

// Only the numbers can fail on a readable regular file.
std::string ReadProblem(TWorkState& state, TReadOutcome& outcome)
{
    // Set first, so that each return from a catch below leaves it at Failed.
    outcome = TReadOutcome::Failed;
    try {
        ReadInputPastPassingHolds(state);
    } catch (const TIoError& error) {
        return error.Code() == IoCode::InvalidNumber ? "" : "unexpected I/O error " + std::to_string(error.Code());
    } catch (const TArithmeticError& error) {
        return error.Kind() == TArithmeticKind::Overflow ? "" : "unexpected error: " + std::string(error.what());
    } catch (const TLimitError& error) {
        // A limit error is excused only if the state shows a number past its limit. The unread
        // mark is negative, so a field never stored does not count.
        bool beyond = state.GridSize > MaxGridSize || state.RefCount > MaxRefPoints;
        return beyond ? "" : "limit error within the limits: " + std::string(error.what());
    }
    outcome = TReadOutcome::Read;
    if (state.GridSize > MaxGridSize || state.RefCount > MaxRefPoints)
        return "read a grid size or reference count beyond the work state";
    return "";
}

std::string SliceFileProblem(const std::string& name, int gridSize)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        return name + " missing";
    std::string text;
    char block[4096];
    while (std::size_t count = std::fread(block, 1, sizeof block, file))
        text.append(block, count);
    std::fclose(file);
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    // A slice has one line for each pair of the other two indices: grid size 3 needs 9. The ending
    // is tested as well, because an unfinished line after the last CR LF would not change the
    // count.
    if (lines != std::size_t(gridSize) * std::size_t(gridSize) || !text.ends_with("\r\n"))
        return name + " holds " + std::to_string(lines) + " lines";
    if (StillHeld(name))
        return name + " is still held open";
    return "";
}

std::string ComputeAndWriteProblem(TWorkState& state)
{
    try {
        ComputeErrorGrid(state);
    } catch (const TArithmeticError&) {
        return "";  // overflow or an infinite coordinate: the run's own errors
    }
    // Once the field is computed, an error in writing has no excuse, unlike the arithmetic errors
    // above.
    try {
        WriteSliceFiles(state);
    } catch (const TRunError& error) {
        return "writing the slice files failed: " + std::string(error.what());
    }
    // One file per axis and index, so grid size 3 gives 9 files; a size of zero or less gives none
    // to look at.
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < state.GridSize; ++k) {
            std::string problem = SliceFileProblem(SliceFileName(axis, k), state.GridSize);
            if (!problem.empty())
                return problem;
        }
    }
    return "";
}

}  // namespace

std::string CheckInputRun(std::string_view bytes, TWorkState& state)
{
    if (std::string problem = WriteInputFile(bytes); !problem.empty())
        return problem;
    MarkUnread(state);
    TReadOutcome outcome;
    std::string problem = ReadProblem(state, outcome);
    // Asked after failed readings too: the reader must let go of the file on its error paths as
    // well.
    if (problem.empty() && StillHeld(InputFileName))
        problem = "Input.txt is still held open";
    if (problem.empty() && outcome == TReadOutcome::Read && state.GridSize <= CheckedRunGridLimit)
        problem = ComputeAndWriteProblem(state);
    // Needs only the bytes, not the state, so it also covers inputs whose reading failed or whose
    // grid is too large to compute.
    if (problem.empty())
        problem = TokenProblems(bytes);
    return problem;
}

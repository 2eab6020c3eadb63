/*
 * Turns a failed run's trace, and the exception it ended in, into one line that names the place of
 * the failure. FailureWhere goes by the step the run had reached, and the exception's dynamic type
 * then decides how it is worded: ReadingWhere for the input, ArithmeticWhere for computing and
 * drawing, PathCause for a slice file. An empty string means there is nothing to add to the
 * exception's own message. PathCause looks at the disk after the failure, so it describes the path
 * as it stands by then.
 */
#include "app/failure_context.h"

#include "app/input_warnings.h"
#include "core/number_syntax.h"
#include "core/run_error.h"
#include "core/input_file.h"
#include "core/shared_file.h"
#include "output/slice_files.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Windows codes of failures that have no constant of their own.
constexpr int NameTooLong = 206;
constexpr int UnresolvableLink = 1921;

std::string At(const TInputToken& token) { return "Input.txt line " + std::to_string(token.Line) + ": "; }
// ShownToken escapes a quote within the token, so the quotes put around it here stay unambiguous:
// a'b shows as 'a\x27b'.
std::string Quoted(const TInputToken& token) { return "'" + ShownToken(token.Text) + "'"; }

// The file of the run that `name` leads to besides itself (Input.txt, or a
// slice file), said so; empty for none.
std::string OtherNameOfARunFile(const std::string& name)
{
    struct stat file, other;
    if (::stat(name.c_str(), &file) != 0)
        return {};
    // Two names are one file when device and inode both agree, since inode numbers repeat across
    // devices. The test against `name` comes first because a file would otherwise match itself.
    const auto same = [&](const std::string& candidate) {
        return candidate != name && ::stat(candidate.c_str(), &other) == 0 && other.st_dev == file.st_dev &&
               other.st_ino == file.st_ino;
    };
    if (same(InputFileName))
        return "it is Input.txt, the run's input, by another name (a link), so the run does not write it";
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < MaxGridSize; ++k)
            if (const std::string slice = SliceFileName(axis, k); same(slice))
                return "it is " + slice + " by another name (a link), which the run writes as well";
    return {};
}

// What stands at `name` after opening or creating it failed with `code`.
std::string PathCause(int code, const std::string& name, const std::string& folder, bool writing)
{
    struct stat info;
    // lstat does not follow a link, so a link whose target is gone still counts as present and can
    // be told from a name that is missing altogether.
    const bool present = ::lstat(name.c_str(), &info) == 0;
    switch (code) {
    case IoCode::FileNotFound:
        if (present && S_ISLNK(info.st_mode))
            return "a link to a file that does not exist";
        return "no such file in " + folder;
    case IoCode::PathNotFound: return "the working folder no longer exists";
    case IoCode::TooManyOpenFiles: return "too many files are open";
    case IoCode::SharingViolation:
        // The run reads Input.txt beside readers; it writes a slice file alone.
        return writing ? "another program holds it (open, or locked)"
                       : "another program holds it (open for writing, or locked)";
    case IoCode::DiskFull: return "the disk is full";
    case UnresolvableLink: return "a link that leads in a circle has this name";
    case NameTooLong: return "the name is too long for the file system";
    // Denied access has many causes, so they are tried in turn and the first that holds is told:
    // nothing at the name, something there that is no file, then missing permission or, when
    // writing, a second name of one of the run's files.
    case IoCode::AccessDenied:
        if (!present)
            return writing ? "the folder " + folder + " does not allow creating files" : "access is denied";
        if (std::string other = NonFileAt(name); !other.empty())
            return other;
        if (writing && ::access(name.c_str(), W_OK) != 0)
            return "a read-only file has this name";
        if (std::string other = writing ? OtherNameOfARunFile(name) : ""; !other.empty())
            return other;
        if (!writing && ::access(name.c_str(), R_OK) != 0)
            return "it may not be read (no permission)";
        return "access is denied";
    default: return "the system reported error " + std::to_string(code);
    }
}

// The value whose token ended the reading, as the reader recorded it.
const TInputValue* FailedValue(const TInputReading& reading, std::vector<TInputValue>& values)
{
    // The list belongs to the caller, because the returned pointer leads into it and must stay
    // valid after this function ends.
    values = InputValues(reading.Input);
    if (reading.FailedValue < 0 || std::size_t(reading.FailedValue) >= values.size())
        return nullptr;
    return &values[std::size_t(reading.FailedValue)];
}

std::string InfiniteCoordinateWhere(const TInput& input)
{
    for (std::size_t p = 0; p < input.Points.size(); ++p) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (!std::isinf(input.Points[p].Pos[c]))
                continue;
            const TInputToken& token = input.Points[p].Tokens[c];
            return At(token) + "reference point " + std::to_string(p + 1) + " has an infinite coordinate (" +
                   Quoted(token) + ")";
        }
    }
    return {};
}

// An invalid operation is put down to an infinite coordinate, since infinity minus infinity has no
// value. Any other kind is put down to the error scale, worded by step: 1e308 divided by a spread
// of 0.4 would be 2.5e308, and doubled 2e308, both beyond the largest double.
std::string ArithmeticWhere(const TRunTrace& trace, const TArithmeticError& error)
{
    const TInput& input = trace.Reading.Input;
    if (error.Kind() == TArithmeticKind::InvalidOperation)
        return InfiniteCoordinateWhere(input);
    if (trace.Step == TRunStep::ComputeErrorGrid)
        return At(input.ErrorScaleToken) + "error scale " + Quoted(input.ErrorScaleToken) +
               " is too large: dividing it by a spread overflows";
    return At(input.ErrorScaleToken) + "error scale " + Quoted(input.ErrorScaleToken) +
           " gives values too large to colour: twice a value overflows";
}

// Why a value is no number: no integer, one beyond an integer's range
// (with the limit that holds where it stands), no real number.
std::string NotANumberText(const TInputReading& reading, const TInputValue& failed)
{
    if (!failed.Integer) {
        // A decimal comma, as a spreadsheet in many languages writes one.
        const std::optional<std::string> points = WithDecimalPoints(failed.Token->Text);
        return points && ConvertReal(*points) ? " is not a real number: its decimal mark is a point, as " + *points
                                              : " is not a real number";
    }
    if (!IsIntegerBeyondRange(failed.Token->Text))
        return " is not an integer";
    std::string text = " is beyond the integers a file may give (-2147483648 to 2147483647)";
    // Tokens are compared by address, not by text, so a grid size and a count both written
    // 99999999999 are still told apart. This needs `failed` to point into this same `reading`, not
    // into a copy.
    if (failed.Token == &reading.Input.GridSizeToken)
        return text + "; the grid size can be at most " + std::to_string(MaxGridSize);
    if (failed.Token == &reading.Input.RefCountToken)
        return text + "; the reference point count can be at most " + std::to_string(MaxRefPoints);
    return text;
}

}  // namespace

std::string ReadingWhere(const TInputReading& reading, const std::exception& error, const std::string& fileName,
                         const std::string& folder)
{
    std::vector<TInputValue> values;
    const TInputValue* failed = FailedValue(reading, values);
    if (const auto* io = dynamic_cast<const TIoError*>(&error)) {
        // A bad number arrives as an I/O error too, but it concerns a token and not the file, so
        // it is handled before the path is looked at.
        if (io->Code() == IoCode::InvalidNumber) {
            if (failed == nullptr)
                return {};
            return At(*failed->Token) + Quoted(*failed->Token) + NotANumberText(reading, *failed);
        }
        // `fileName` is the path looked up, while the text names plain Input.txt. Once the file is
        // open its path explains nothing, so a later failure gives just the system's code.
        if (!reading.Opened)
            return std::string(InputFileName) + ": " + PathCause(io->Code(), fileName, folder, false);
        return std::string(InputFileName) + ": reading it failed (system error " + std::to_string(io->Code()) + ")";
    }
    if (failed == nullptr)
        return {};
    const TInputToken& token = *failed->Token;
    if (dynamic_cast<const TLimitError*>(&error) != nullptr) {
        if (failed->Token == &reading.Input.GridSizeToken)
            return At(token) + Quoted(token) + " is the grid size, which can be at most " +
                   std::to_string(MaxGridSize);
        return At(token) + Quoted(token) + " is the reference point count, which can be at most " +
               std::to_string(MaxRefPoints);
    }
    // Here the error is a number too large to store, such as 1e400, not a calculation with it.
    if (dynamic_cast<const TArithmeticError*>(&error) != nullptr)
        return At(token) + Quoted(token) + " is beyond the range of a double (about 1.8e308)";
    return {};
}

std::string FailureWhere(const TRunTrace& trace, const std::exception& error, const std::string& folder)
{
    switch (trace.Step) {
    case TRunStep::ReadInput: return ReadingWhere(trace.Reading, error, InputFileName, folder);
    case TRunStep::ComputeErrorGrid:
    case TRunStep::DrawMaps:
        if (const auto* arithmetic = dynamic_cast<const TArithmeticError*>(&error))
            return ArithmeticWhere(trace, *arithmetic);
        return {};
    case TRunStep::WriteSliceFiles:
        // Without a file name there is no path to look at, so the result stays empty.
        if (const auto* io = dynamic_cast<const TIoError*>(&error); io != nullptr && !io->FileName().empty())
            return io->FileName() + ": " + PathCause(io->Code(), io->FileName(), folder, true);
        return {};
    case TRunStep::Finished: return {};
    }
    return {};
}

#include "app/failure_context.h"

#include "app/input_warnings.h"
#include "core/number_syntax.h"
#include "core/run_error.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Windows codes of failures that have no constant of their own.
constexpr int NameTooLong = 206;
constexpr int UnresolvableLink = 1921;

std::string At(const TInputToken& token) { return "Input.txt line " + std::to_string(token.Line) + ": "; }
std::string Quoted(const TInputToken& token) { return "'" + ShownToken(token.Text) + "'"; }

struct TNotedValue {
    const TInputToken* Token;
    bool Integer;
};

// Every value the reading took, in file order.
std::vector<TNotedValue> NotedValues(const TInputTrace& input)
{
    std::vector<TNotedValue> values = {{&input.GridSize, true}, {&input.ErrorScale, false}, {&input.RefCount, true}};
    for (const auto& point : input.Points)
        for (const TInputToken& coordinate : point)
            values.push_back({&coordinate, false});
    std::erase_if(values, [](const TNotedValue& value) { return value.Token->Line <= 0; });
    return values;
}

// The file's check after a line reports its first invalid token.
std::string InvalidTokenWhere(const TInputTrace& input)
{
    for (const TNotedValue& value : NotedValues(input)) {
        const std::string& text = value.Token->Text;
        if (text.empty())
            continue;
        const bool valid = value.Integer ? ConvertInteger(text).has_value() : ConvertReal(text).has_value();
        if (!valid)
            return At(*value.Token) + Quoted(*value.Token) +
                   (value.Integer ? " is not an integer" : " is not a real number");
    }
    return {};
}

// What stands at `name` after opening or creating it failed with `code`.
std::string PathCause(int code, const std::string& name, const std::string& folder, bool writing)
{
    struct stat info;
    const bool present = ::lstat(name.c_str(), &info) == 0;
    switch (code) {
    case IoCode::FileNotFound:
        if (present && S_ISLNK(info.st_mode))
            return "a link to a file that does not exist";
        return "no such file in " + folder;
    case IoCode::PathNotFound: return "the working folder no longer exists";
    case IoCode::TooManyOpenFiles: return "too many files are open";
    case IoCode::SharingViolation: return "another program holds it (open for writing, or locked)";
    case IoCode::DiskFull: return "the disk is full";
    case UnresolvableLink: return "a link that leads in a circle has this name";
    case NameTooLong: return "the name is too long for the file system";
    case IoCode::AccessDenied:
        if (!present)
            return writing ? "the folder " + folder + " does not allow creating files" : "access is denied";
        if (S_ISDIR(info.st_mode))
            return "a folder has this name";
        if (S_ISFIFO(info.st_mode))
            return "a FIFO has this name, not a file";
        if (S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            return "a device or socket has this name, not a file";
        if (writing && ::access(name.c_str(), W_OK) != 0)
            return "a read-only file has this name";
        if (!writing && ::access(name.c_str(), R_OK) != 0)
            return "it may not be read (no permission)";
        return "access is denied";
    default: return "the system reported error " + std::to_string(code);
    }
}

std::string ReadingWhere(const TWorkState& state, const TInputTrace& input, const std::exception& error,
                         const std::string& folder)
{
    if (const auto* io = dynamic_cast<const TIoError*>(&error)) {
        if (io->Code() == IoCode::InvalidNumber)
            return InvalidTokenWhere(input);
        if (!input.Opened)
            return std::string(InputFileName) + ": " + PathCause(io->Code(), InputFileName, folder, false);
        return std::string(InputFileName) + ": reading it failed (system error " + std::to_string(io->Code()) + ")";
    }
    if (dynamic_cast<const TLimitError*>(&error) != nullptr) {
        if (state.GridSize > MaxGridSize)
            return At(input.GridSize) + Quoted(input.GridSize) + " is the grid size, which can be at most " +
                   std::to_string(MaxGridSize);
        return At(input.RefCount) + Quoted(input.RefCount) +
               " is the reference point count, which can be at most " + std::to_string(MaxRefPoints);
    }
    if (dynamic_cast<const TArithmeticError*>(&error) != nullptr) {
        // Raised as the value is stored: the last token taken.
        std::vector<TNotedValue> values = NotedValues(input);
        if (!values.empty() && !values.back().Token->Text.empty())
            return At(*values.back().Token) + Quoted(*values.back().Token) +
                   " is beyond the range of a double (about 1.8e308)";
    }
    return {};
}

std::string InfiniteCoordinateWhere(const TWorkState& state, const TInputTrace& input)
{
    const int count = std::min<int>(state.RefCount, int(input.Points.size()));
    for (int p = 0; p < count; ++p) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (!std::isinf(state.RefPoints[p].Pos[c]))
                continue;
            const TInputToken& token = input.Points[std::size_t(p)][c];
            return At(token) + "reference point " + std::to_string(p + 1) + " has an infinite coordinate (" +
                   Quoted(token) + ")";
        }
    }
    return {};
}

std::string ArithmeticWhere(const TWorkState& state, const TRunTrace& trace, const std::exception& error)
{
    const TInputTrace& input = trace.Input;
    if (std::strcmp(error.what(), InvalidOperationMessage) == 0)
        return InfiniteCoordinateWhere(state, input);
    if (trace.Step == TRunStep::ComputeErrorGrid)
        return At(input.ErrorScale) + "error scale " + Quoted(input.ErrorScale) +
               " is too large: dividing it by a spread overflows";
    return At(input.ErrorScale) + "error scale " + Quoted(input.ErrorScale) +
           " gives values too large to colour: twice a value overflows";
}

}  // namespace

std::string FailureWhere(const TWorkState& state, const TRunTrace& trace, const std::exception& error,
                         const std::string& folder)
{
    switch (trace.Step) {
    case TRunStep::ReadInput: return ReadingWhere(state, trace.Input, error, folder);
    case TRunStep::ComputeErrorGrid:
    case TRunStep::DrawMaps:
        if (dynamic_cast<const TArithmeticError*>(&error) != nullptr)
            return ArithmeticWhere(state, trace, error);
        return {};
    case TRunStep::WriteSliceFiles:
        if (const auto* io = dynamic_cast<const TIoError*>(&error); io != nullptr && !io->FileName().empty())
            return io->FileName() + ": " + PathCause(io->Code(), io->FileName(), folder, true);
        return {};
    case TRunStep::Finished: return {};
    }
    return {};
}

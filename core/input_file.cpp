#include "core/input_file.h"

#include "core/number_syntax.h"
#include "core/run_error.h"
#include "core/shared_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

// The next token as a number of the kind: 0 when the file has ended; empty,
// with a recorded failure, when it is no such number. TakeReal throws
// TArithmeticError when the value does not fit a double.
std::optional<std::int32_t> TakeInteger(TTextReader& input, TInputToken& seen)
{
    std::string_view token = input.NextToken(IntegerTokenLimit);
    seen = {input.TokenLine(), std::string(token), input.TokenCut()};
    if (token.empty())
        return 0;
    if (std::optional<std::int32_t> value = ConvertInteger(token))
        return value;
    input.RecordFailure(IoCode::InvalidNumber);
    return std::nullopt;
}

std::optional<double> TakeReal(TTextReader& input, TInputToken& seen)
{
    std::string_view token = input.NextToken(RealTokenLimit);
    seen = {input.TokenLine(), std::string(token), input.TokenCut()};
    if (token.empty())
        return 0;
    if (std::optional<TExtendedReal> value = ConvertReal(token))
        return StoredDouble(*value);
    input.RecordFailure(IoCode::InvalidNumber);
    return std::nullopt;
}

// Whether a line of the tail holds three numbers first: a point the count
// leaves out.
bool HoldsAPoint(std::string_view line)
{
    for (int c = 0; c < 3; ++c) {
        std::size_t begin = 0;
        while (begin < line.size() && static_cast<unsigned char>(line[begin]) <= ' ')
            ++begin;
        std::size_t end = begin;
        while (end < line.size() && static_cast<unsigned char>(line[end]) > ' ')
            ++end;
        const std::string_view token = line.substr(begin, end - begin);
        if (token.empty() || token.size() > std::size_t(RealTokenLimit) || !ConvertReal(token))
            return false;
        line.remove_prefix(end);
    }
    return true;
}

// The lines of `tail`, the first of them line `firstLine`, that hold a
// point. A cut tail's last line is cut too, and left out.
std::vector<int> PointLinesIn(std::string_view tail, bool cut, int firstLine)
{
    std::vector<int> lines;
    for (int line = firstLine; !tail.empty(); ++line) {
        const std::size_t end = tail.find('\n');
        if (end == std::string_view::npos && cut)
            break;
        if (HoldsAPoint(tail.substr(0, end)))
            lines.push_back(line);
        tail.remove_prefix(end == std::string_view::npos ? tail.size() : end + 1);
    }
    return lines;
}

// Reads Input.txt into a TInputReading as a run reads it: the same tokens,
// the same checks, the same errors, which are thrown here and kept by
// ReadInputFile.
class TModelReader {
public:
    TModelReader(TTextReader& text, TInputReading& reading) : text_(text), reading_(reading) {}

    void Read()
    {
        TInput& input = reading_.Input;
        // A title or comment.
        const TSkippedLine title = text_.SkipLine(&input.Title, TInput::TitleLimit);
        input.TitleCut = title.Length > TInput::TitleLimit;
        input.LineEnd = title.Ending == TLineEnding::Lf ? TLineEnd::Lf : TLineEnd::CrLf;
        Check();

        input.GridSize = Integer(input.GridSizeToken);
        RestOfLine(input.GridSizeRest);
        Check();
        CheckLimit([&] { CheckGridSize(input.GridSize); });

        input.ErrorScale = Real(input.ErrorScaleToken);
        RestOfLine(input.ErrorScaleRest);
        Check();

        input.RefCount = Integer(input.RefCountToken);
        RestOfLine(input.RefCountRest);
        Check();
        CheckLimit([&] { CheckRefCount(input.RefCount); });

        for (int s = 0; s < input.RefCount; ++s) {
            TInputPoint& point = input.Points.emplace_back();
            for (std::size_t c = 0; c < 3; ++c)
                point.Pos[c] = Real(point.Tokens[c]);
            RestOfLine(point.Rest);
            Check();
        }

        const int tailLine = text_.Line();
        input.TailCut = text_.TakeRest(input.Tail, TInput::TailLimit);
        input.UnreadPointLines = PointLinesIn(input.Tail, input.TailCut, tailLine);
    }

private:
    std::int32_t Integer(TInputToken& token)
    {
        std::optional<std::int32_t> value = TakeInteger(text_, token);
        Taken(value.has_value());
        return value.value_or(0);
    }

    double Real(TInputToken& token)
    {
        // Beyond the range of a double: not stored, and the reading ends here.
        reading_.FailedValue = reading_.Stored;
        std::optional<double> value = TakeReal(text_, token);
        reading_.FailedValue = -1;
        Taken(value.has_value());
        return value.value_or(0);
    }

    // Every value read is stored, an invalid one as 0.
    void Taken(bool valid)
    {
        if (!valid && firstInvalid_ < 0)
            firstInvalid_ = reading_.Stored;
        ++reading_.Stored;
    }

    void RestOfLine(TInputLineRest& rest)
    {
        rest.Cut = text_.SkipLine(&rest.Text, TInput::RestLimit).Length > TInput::RestLimit;
    }

    // Raises the last failure of the file operations since the previous
    // check; an invalid number names the first invalid token among them.
    void Check()
    {
        const int code = text_.TakeFailure();
        if (code == IoCode::InvalidNumber)
            reading_.FailedValue = firstInvalid_;
        firstInvalid_ = -1;
        if (code != 0)
            throw TIoError(code);
    }

    // A count above the work state's capacity: the value just stored.
    template <class TLimitCheck>
    void CheckLimit(TLimitCheck check)
    {
        reading_.FailedValue = reading_.Stored - 1;
        check();
        reading_.FailedValue = -1;
    }

    TTextReader& text_;
    TInputReading& reading_;
    int firstInvalid_ = -1;
};

void Store(const TInputReading& reading, TWorkState& state)
{
    const TInput& input = reading.Input;
    const int stored = reading.Stored;
    if (stored > 0)
        state.GridSize = input.GridSize;
    if (stored > 1)
        state.ErrorScale = input.ErrorScale;
    if (stored > 2)
        state.RefCount = input.RefCount;
    for (int v = 3; v < stored; ++v) {
        const auto p = std::size_t(v - 3) / 3, c = std::size_t(v - 3) % 3;
        state.RefPoints[p].Pos[c] = input.Points[p].Pos[c];
    }
}

}  // namespace

TInputReading ReadInputFile(const std::string& fileName)
{
    TInputReading reading;
    try {
        // Closed by its destructor when an error leaves.
        TSharedFile file = TSharedFile::OpenForReading(fileName);
        reading.Opened = true;
        TTextReader text(file.Fd());
        TModelReader(text, reading).Read();
        if (int code = file.Close())
            throw TIoError(code);
    } catch (const TRunError&) {
        reading.Failure = std::current_exception();
    }
    return reading;
}

void ReadInput(TWorkState& state, TInputReading* kept, const std::string& fileName)
{
    TInputReading reading = ReadInputFile(fileName);
    Store(reading, state);
    const std::exception_ptr failure = reading.Failure;
    if (kept != nullptr)
        *kept = std::move(reading);
    if (failure)
        std::rethrow_exception(failure);
}

std::int32_t ReadInteger(TTextReader& input, TInputToken* seen)
{
    TInputToken token;
    return TakeInteger(input, seen != nullptr ? *seen : token).value_or(0);
}

double ReadReal(TTextReader& input, TInputToken* seen)
{
    TInputToken token;
    return TakeReal(input, seen != nullptr ? *seen : token).value_or(0);
}

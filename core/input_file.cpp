#include "core/input_file.h"

#include "core/number_syntax.h"
#include "core/run_error.h"
#include "core/shared_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

// Raises the last failure of the file operations since the previous check.
void Check(TTextReader& input)
{
    if (int code = input.TakeFailure())
        throw TIoError(code);
}

// Where a value's token is noted: nowhere without a trace.
TInputToken* Note(TInputTrace* trace, TInputToken TInputTrace::*field)
{
    return trace != nullptr ? &(trace->*field) : nullptr;
}

TInputToken* NotePoint(TInputTrace* trace, int coordinate)
{
    if (trace == nullptr)
        return nullptr;
    if (coordinate == 0)
        trace->Points.emplace_back();
    return &trace->Points.back()[std::size_t(coordinate)];
}

void Remember(std::string_view token, const TTextReader& input, TInputToken* seen)
{
    if (seen != nullptr)
        *seen = {input.TokenLine(), std::string(token)};
}

}  // namespace

void ReadInput(TWorkState& state, TInputTrace* trace, const std::string& fileName)
{
    // Closed by its destructor when an error leaves.
    TSharedFile file = TSharedFile::OpenForReading(fileName);
    TTextReader input(file.Fd());
    if (trace != nullptr)
        trace->Opened = true;

    // A title or comment.
    input.SkipLine(trace != nullptr ? &trace->Title : nullptr, TInputTrace::TitleLimit);
    Check(input);

    state.GridSize = ReadInteger(input, Note(trace, &TInputTrace::GridSize));
    input.SkipLine();
    Check(input);
    CheckGridSize(state.GridSize);

    state.ErrorScale = ReadReal(input, Note(trace, &TInputTrace::ErrorScale));
    input.SkipLine();
    Check(input);

    state.RefCount = ReadInteger(input, Note(trace, &TInputTrace::RefCount));
    input.SkipLine();
    Check(input);
    CheckRefCount(state.RefCount);

    for (int s = 0; s < state.RefCount; ++s) {
        for (int c = 0; c < 3; ++c)
            state.RefPoints[s].Pos[std::size_t(c)] = ReadReal(input, NotePoint(trace, c));
        input.SkipLine();
        Check(input);
    }

    if (int code = file.Close())
        throw TIoError(code);
}

std::int32_t ReadInteger(TTextReader& input, TInputToken* seen)
{
    std::string_view token = input.NextToken(IntegerTokenLimit);
    Remember(token, input, seen);
    if (token.empty())
        return 0;
    if (std::optional<std::int32_t> value = ConvertInteger(token))
        return *value;
    input.RecordFailure(IoCode::InvalidNumber);
    return 0;
}

double ReadReal(TTextReader& input, TInputToken* seen)
{
    std::string_view token = input.NextToken(RealTokenLimit);
    Remember(token, input, seen);
    if (token.empty())
        return 0;
    if (std::optional<TExtendedReal> value = ConvertReal(token))
        return StoredDouble(*value);
    input.RecordFailure(IoCode::InvalidNumber);
    return 0;
}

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

}  // namespace

void ReadInput(TWorkState& state)
{
    // Closed by its destructor when an error leaves.
    TSharedFile file = TSharedFile::OpenForReading(InputFileName);
    TTextReader input(file.Fd());

    input.SkipLine();  // a title or comment
    Check(input);

    state.GridSize = ReadInteger(input);
    input.SkipLine();
    Check(input);
    CheckGridSize(state.GridSize);

    state.ErrorScale = ReadReal(input);
    input.SkipLine();
    Check(input);

    state.RefCount = ReadInteger(input);
    input.SkipLine();
    Check(input);
    CheckRefCount(state.RefCount);

    for (int s = 0; s < state.RefCount; ++s) {
        for (double& coordinate : state.RefPoints[s].Pos)
            coordinate = ReadReal(input);
        input.SkipLine();
        Check(input);
    }

    if (int code = file.Close())
        throw TIoError(code);
}

std::int32_t ReadInteger(TTextReader& input)
{
    std::string_view token = input.NextToken(IntegerTokenLimit);
    if (token.empty())
        return 0;
    if (std::optional<std::int32_t> value = ConvertInteger(token))
        return *value;
    input.RecordFailure(IoCode::InvalidNumber);
    return 0;
}

double ReadReal(TTextReader& input)
{
    std::string_view token = input.NextToken(RealTokenLimit);
    if (token.empty())
        return 0;
    if (std::optional<TExtendedReal> value = ConvertReal(token))
        return StoredDouble(*value);
    input.RecordFailure(IoCode::InvalidNumber);
    return 0;
}

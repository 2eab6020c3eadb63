#include "core/input_file.h"

#include "core/run_error.h"
#include "core/shared_file.h"
#include "core/text_reader.h"

#include <string>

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

    state.GridSize = input.ReadInteger();
    input.SkipLine();
    Check(input);
    CheckGridSize(state.GridSize);

    state.ErrorScale = input.ReadReal();
    input.SkipLine();
    Check(input);

    state.RefCount = input.ReadInteger();
    input.SkipLine();
    Check(input);
    CheckRefCount(state.RefCount);

    for (int s = 0; s < state.RefCount; ++s) {
        for (double& coordinate : state.RefPoints[s].Pos)
            coordinate = input.ReadReal();
        input.SkipLine();
        Check(input);
    }

    if (int code = file.Close())
        throw TIoError(code);
}

void ReadInput() { ReadInput(WorkState()); }

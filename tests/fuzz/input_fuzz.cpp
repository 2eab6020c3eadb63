// libFuzzer target for the input reader: any bytes as Input.txt must end in
// success or in one of the run's own errors - never a crash, a hang, an
// out-of-bounds access or a work state that does not fit its arrays.
#include "core/input_file.h"
#include "core/run_error.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

TWorkState& FuzzState()
{
    static auto state = std::make_unique<TWorkState>();
    return *state;
}

void EnterScratchFolder()
{
    static bool entered = false;
    if (entered)
        return;
    char pattern[] = "/tmp/axismap-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0)
        std::abort();
    entered = true;
}

void WriteInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(InputFileName, "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterScratchFolder();
    WriteInput(data, size);
    TWorkState& state = FuzzState();
    try {
        ReadInput(state);
    } catch (const TIoError& error) {
        if (error.Code() != IoCode::InvalidNumber)
            std::abort();  // the file exists and is readable: only bad numbers may fail
        return 0;
    } catch (const TArithmeticError&) {
        return 0;
    } catch (const TLimitError&) {
        return 0;
    }
    if (state.GridSize > MaxGridSize || state.RefCount > MaxRefPoints)
        std::abort();
    return 0;
}

// libFuzzer target: any bytes as Input.txt must end in success or in one of
// the run's own errors - never a crash, a hang, an out-of-bounds access, a
// work state that does not fit its arrays or a file left open. Small grids
// are also computed and written, and every token is checked on its own.
#include "support/input_run_check.h"
#include "support/scratch_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

TWorkState& FuzzState()
{
    static auto state = std::make_unique<TWorkState>();
    return *state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One folder for the whole session, under $TMPDIR so a caller can sweep it.
    static TScratchFolder folder;
    std::string problem = CheckInputRun({reinterpret_cast<const char*>(data), size}, FuzzState());
    if (!problem.empty()) {
        std::fprintf(stderr, "input_fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

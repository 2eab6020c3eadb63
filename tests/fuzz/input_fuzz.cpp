// libFuzzer target: any bytes as Input.txt must end in success or in one of
// the run's own errors - never a crash, a hang, an out-of-bounds access, a
// work state that does not fit its arrays or a file left open. Small grids
// are also computed and written, and every token is checked on its own.
#include "tests/support/input_run_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

TWorkState& FuzzState()
{
    static auto state = std::make_unique<TWorkState>();
    return *state;
}

// One folder for the whole session, under $TMPDIR so a caller can sweep it.
void EnterScratchFolder()
{
    static bool entered = false;
    if (entered)
        return;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/axismap-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0)
        std::abort();
    entered = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterScratchFolder();
    std::string problem = CheckInputRun({reinterpret_cast<const char*>(data), size}, FuzzState());
    if (!problem.empty()) {
        std::fprintf(stderr, "input_fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

// libFuzzer target: for any bytes as Input.txt, what a run tells the user -
// its warnings, the line saying where it failed, what --check prints - names
// the input, carries no control byte and says where any failure is.
#include "support/input_report_check.h"
#include "support/scratch_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TScratchFolder folder;
    static auto state = std::make_unique<TWorkState>();
    std::string problem = CheckInputReport({reinterpret_cast<const char*>(data), size}, *state);
    if (!problem.empty()) {
        std::fprintf(stderr, "report_fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

// libFuzzer target: any bytes as Input.txt that a run reads, written back by
// the input writer, read again as the same input - title, values bit for bit,
// rests of lines, tail and line ends - and written once more as the same
// bytes; a refusal only for a text that cannot read back as itself.
#include "support/input_round_trip_check.h"
#include "support/scratch_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TScratchFolder folder;
    std::string problem = CheckInputRoundTrip({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "input_write_fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

// libFuzzer target: any bytes read as a folder of slice files must end in
// the folder read or in a clear problem naming a file - never a crash, a
// hang or an out-of-bounds access. The bytes are split into files as
// slice_folder_check.h describes.
#include "slice_folder_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string problem = CheckSliceFolderRead({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "slice_folder_fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

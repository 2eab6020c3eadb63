// libFuzzer target: any bytes typed into the planner window's anchors
// table (support/anchor_edit_check.h) must keep the anchors in the room and
// save a layout that reads back bit for bit - never a crash, a hang or an
// out-of-bounds access.
#include "support/anchor_edit_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = CheckAnchorEdits({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "anchor_edit_fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

// libFuzzer target: any bytes pasted into the planner window's layout as
// the clipboard's text (support/anchor_paste_check.h) must keep the layout
// in the room and within what a run takes, paste back from its own copy
// and save a layout that reads back bit for bit - never a crash, a hang or
// an out-of-bounds access.
#include "support/anchor_paste_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = CheckAnchorPaste({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "anchor_paste_fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

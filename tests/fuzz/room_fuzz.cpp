// libFuzzer target: any bytes as Room.toml must give a room that fits the
// grid and writes back to itself, or a refusal that names the file and its
// line - never a crash, a hang or an out-of-bounds access.
#include "support/room_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string problem = CheckRoomText({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "room_fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

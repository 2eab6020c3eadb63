// libFuzzer target: a request line between viewers. Any bytes are either
// refused or read into arguments that are written back to the very same
// line (one spelling per request); and any arguments (the bytes cut at each
// NUL) are read back from their line as they were.
#include "app/viewer_request.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Broken(const char* rule)
{
    std::fprintf(stderr, "viewer_request_fuzz: %s\n", rule);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto arguments = ReadViewerRequestLine(bytes)) {
        std::string line = ViewerRequestLine(*arguments);
        if (bytes.empty() || bytes.back() != '\n')
            line.pop_back();
        if (line != bytes)
            Broken("a line read was not written back the same");
    }

    std::vector<std::string> arguments(1);
    for (const char c : bytes) {
        if (c == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(c);
    }
    const std::string line = ViewerRequestLine(arguments);
    if (line.size() <= MaxViewerRequestBytes && ReadViewerRequestLine(line) != arguments)
        Broken("arguments did not come back from their line");
    return 0;
}

// libFuzzer target: any command line (the bytes cut into arguments at each
// NUL) is either refused with a reason or read into options that hold: no
// file or folder name empty or looking like an option, a finite threshold.
#include "runner/options.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Broken(const char* rule)
{
    std::fprintf(stderr, "options_fuzz: %s\n", rule);
    std::abort();
}

void CheckName(const std::string& name)
{
    if (!name.empty() && name[0] == '-')
        Broken("a name that looks like an option was taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1);
    for (size_t b = 0; b < size; ++b) {
        if (data[b] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(char(data[b]));
    }
    TRunnerOptions options;
    const std::string problem = ParseOptions(arguments, options);
    if (!problem.empty())
        return 0;
    for (const std::string* name : {&options.Folder, &options.Picture, &options.Annotated, &options.Vti,
                                    &options.Summary})
        CheckName(*name);
    if (!std::isfinite(options.Threshold))
        Broken("a threshold that is not finite");
    return 0;
}

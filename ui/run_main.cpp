// axismap-run: one run in the working directory, without a window.
#include "core/error_field.h"
#include "core/input_file.h"
#include "core/run_error.h"
#include "output/slice_files.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace {

const char* const Usage =
    "Usage: axismap-run [--help]\n"
    "Reads Input.txt in the working directory, computes the axis errors on the\n"
    "grid and writes the slice files X000.txt ... Z099.txt beside it.\n"
    "Exit status: 0 on success, 1 when the run failed (the reason is printed\n"
    "on standard error), 2 for an unknown option.\n";

}  // namespace

int main(int argc, char** argv)
{
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--help") == 0 || std::strcmp(argv[a], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        std::fprintf(stderr, "axismap-run: unknown option '%s'\n%s", argv[a], Usage);
        return 2;
    }
    try {
        ReadInput();
        ComputeErrorGrid();
        WriteSliceFiles();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", WithFullStop(error.what()).c_str());
        return 1;
    }
    if (isatty(STDOUT_FILENO)) {
        const TWorkState& state = WorkState();
        std::printf("Grid %d, %d reference points: wrote %d slice files.\n", state.GridSize,
                    state.RefCount, 3 * (state.GridSize > 0 ? state.GridSize : 0));
    }
    return 0;
}

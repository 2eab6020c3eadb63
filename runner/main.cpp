// axismap-run: one run in the working directory, without a window.
#include "app/run_sequence.h"
#include "app/version.h"
#include "core/run_error.h"
#include "core/work_state.h"
#include "output/pixel_surface.h"
#include "runner/picture_output.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const char* const Usage =
    "Usage: axismap-run [--picture FILE.png] [--help] [--version]\n"
    "Reads Input.txt in the working directory, computes the axis errors on the\n"
    "grid and writes the slice files X000.txt ... Z099.txt beside it.\n"
    "  --picture FILE.png  also save the map picture (1200 x 600) as PNG;\n"
    "                      nothing is saved when the run fails.\n"
    "  --version           print the version and exit.\n"
    "Without a display the picture is drawn offscreen.\n"
    "Exit status: 0 on success, 1 when the run failed (the reason is printed\n"
    "on standard error), 2 for a bad option.\n";

struct TOptions {
    bool Help = false;
    bool Version = false;
    std::string PictureFile;  // empty: keep no picture
};

// A file name given to an option; one that looks like an option is taken for
// a forgotten name, never for a file.
bool IsFileName(const char* text) { return text[0] != '\0' && text[0] != '-'; }

// Returns false after reporting a bad option.
bool ParseOptions(int argc, char** argv, TOptions& options)
{
    for (int a = 1; a < argc; ++a) {
        const char* arg = argv[a];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.Help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            options.Version = true;
        } else if (std::strcmp(arg, "--picture") == 0 && a + 1 < argc && IsFileName(argv[a + 1])) {
            options.PictureFile = argv[++a];
        } else if (std::strncmp(arg, "--picture=", 10) == 0 && IsFileName(arg + 10)) {
            options.PictureFile = arg + 10;
        } else {
            if (std::strncmp(arg, "--picture", 9) == 0)
                std::fprintf(stderr, "axismap-run: '--picture' needs a file name\n%s", Usage);
            else
                std::fprintf(stderr, "axismap-run: unknown option '%s'\n%s", arg, Usage);
            return false;
        }
    }
    return true;
}

class TSilentStatus final : public StatusSink {
public:
    void SetText(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv)
{
    TOptions options;
    if (!ParseOptions(argc, argv, options))
        return 2;
    if (options.Help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("axismap-run %s\n", AxismapVersion);
        return 0;
    }

    std::unique_ptr<TPictureOutput> pictures;
    if (!options.PictureFile.empty()) {
        pictures = CreatePictureOutput(argv[0]);
        if (!pictures) {
            std::fprintf(stderr, "axismap-run: this build has no pictures (built without Qt)\n");
            return 2;
        }
    }
    TDiscardingSurface discarded;
    PixelSurface& picture = pictures ? pictures->Surface() : discarded;

    TWorkState& state = WorkState();
    TSilentStatus status;
    try {
        RunOnce(state, status, picture);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", WithFullStop(error.what()).c_str());
        return 1;
    }

    if (pictures && !pictures->Save(options.PictureFile)) {
        std::fprintf(stderr, "Cannot write the picture to %s.\n", options.PictureFile.c_str());
        return 1;
    }
    if (isatty(STDOUT_FILENO)) {
        std::printf("Grid %d, %d reference points: wrote %d slice files%s%s.\n", state.GridSize,
                    state.RefCount, 3 * (state.GridSize > 0 ? state.GridSize : 0),
                    options.PictureFile.empty() ? "" : " and the picture ", options.PictureFile.c_str());
    }
    return 0;
}

// axismap-run: one run in the working directory, without a window.
#include "core/run_error.h"
#include "core/run_sequence.h"
#include "output/pixel_surface.h"
#include "ui/qimage_surface.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const char* const Usage =
    "Usage: axismap-run [--picture FILE.png] [--help]\n"
    "Reads Input.txt in the working directory, computes the axis errors on the\n"
    "grid and writes the slice files X000.txt ... Z099.txt beside it.\n"
    "  --picture FILE.png  also save the map picture (1200 x 600) as PNG;\n"
    "                      nothing is saved when the run fails.\n"
    "Without a display the picture is drawn offscreen.\n"
    "Exit status: 0 on success, 1 when the run failed (the reason is printed\n"
    "on standard error), 2 for a bad option.\n";

struct TOptions {
    bool Help = false;
    std::string PictureFile;  // empty: keep no picture
};

// Returns false after reporting a bad option.
bool ParseOptions(int argc, char** argv, TOptions& options)
{
    for (int a = 1; a < argc; ++a) {
        const char* arg = argv[a];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.Help = true;
        } else if (std::strcmp(arg, "--picture") == 0 && a + 1 < argc && argv[a + 1][0] != '\0') {
            options.PictureFile = argv[++a];
        } else if (std::strncmp(arg, "--picture=", 10) == 0 && arg[10] != '\0') {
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

// The picture's font needs a Qt platform; with no display, draw offscreen.
void DefaultToOffscreenPlatform()
{
    auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr || *value == '\0';
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Standard error carries the run's one message; Qt's chatter about the
// environment (no runtime folder, no session) is of no use here.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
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

    // Qt sees only the program name, never our options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    std::unique_ptr<QGuiApplication> application;
    if (!options.PictureFile.empty()) {
        DefaultToOffscreenPlatform();
        qInstallMessageHandler(QuietQtMessages);
        application = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
    }
    TQImageSurface kept;
    TDiscardingSurface discarded;
    PixelSurface& picture = options.PictureFile.empty() ? static_cast<PixelSurface&>(discarded) : kept;

    TSilentStatus status;
    try {
        RunOnce(status, picture);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", WithFullStop(error.what()).c_str());
        return 1;
    }

    if (!options.PictureFile.empty()) {
        // Light compression: the maps' flat colours pack well at any level,
        // and the default level costs more time than the rest of the drawing.
        constexpr int PngQuality = 80;
        if (!kept.Image().save(QString::fromLocal8Bit(options.PictureFile.c_str()), "PNG", PngQuality)) {
            std::fprintf(stderr, "Cannot write the picture to %s.\n", options.PictureFile.c_str());
            return 1;
        }
    }
    if (isatty(STDOUT_FILENO)) {
        const TWorkState& state = WorkState();
        std::printf("Grid %d, %d reference points: wrote %d slice files%s%s.\n", state.GridSize,
                    state.RefCount, 3 * (state.GridSize > 0 ? state.GridSize : 0),
                    options.PictureFile.empty() ? "" : " and the picture ", options.PictureFile.c_str());
    }
    return 0;
}

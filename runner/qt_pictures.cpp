// The runner's pictures drawn on a QImage and saved with Qt's image writers.
#include "runner/picture_output.h"
#include "ui/qimage_surface.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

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

// Standard error carries the run's messages; Qt's chatter about the
// environment (no runtime folder, no session) is of no use there.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

class TQtPictureOutput final : public TPictureOutput {
public:
    explicit TQtPictureOutput(char* programName) : argv_{programName, nullptr}
    {
        DefaultToOffscreenPlatform();
        qInstallMessageHandler(QuietQtMessages);
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

    PixelSurface& Surface() override { return picture_; }

    bool Save(const std::string& fileName) override
    {
        // Light compression: the maps' flat colours pack well at any level,
        // and the default level costs more time than the rest of the drawing.
        constexpr int PngQuality = 80;
        return picture_.Image().save(QString::fromLocal8Bit(fileName.c_str()), "PNG", PngQuality);
    }

private:
    // Qt sees only the program name, never the runner's options.
    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<QGuiApplication> application_;
    TQImageSurface picture_;
};

}  // namespace

std::unique_ptr<TPictureOutput> CreatePictureOutput(char* programName)
{
    return std::make_unique<TQtPictureOutput>(programName);
}

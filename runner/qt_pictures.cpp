// The runner's pictures drawn on a QImage and saved with Qt's image writers.
#include "runner/picture_output.h"
#include "render/annotated_picture.h"
#include "render/qimage_surface.h"
#include "render/qt_platform.h"

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>


namespace {

// Light compression: the maps' flat colours pack well at any level, and the
// default level costs more time than the rest of the drawing.
constexpr int PngQuality = 80;

QString FileNameOf(const std::string& fileName) { return QString::fromLocal8Bit(fileName.c_str()); }

QByteArray FormatOf(const std::string& fileName) { return QFileInfo(FileNameOf(fileName)).suffix().toLower().toLatin1(); }

// Written to a temporary file that takes the name once complete.
std::string SaveImage(const QImage& image, const std::string& fileName)
{
    const QByteArray format = FormatOf(fileName);
    QSaveFile file(FileNameOf(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toStdString();
    QImageWriter writer(&file, format);
    if (format == "png")
        writer.setQuality(PngQuality);
    if (!writer.write(image)) {
        file.cancelWriting();
        return writer.errorString().toStdString();
    }
    if (!file.commit())
        return file.errorString().toStdString();
    return {};
}

class TQtPictureOutput final : public TPictureOutput {
public:
    explicit TQtPictureOutput(char* programName) : argv_{programName, nullptr}
    {
        DefaultToOffscreenPlatform();
        QuietQtMessages();
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

    PixelSurface& Surface() override { return picture_; }

    std::string FormatProblem(const std::string& fileName) const override
    {
        const QByteArray format = FormatOf(fileName);
        const QList<QByteArray> known = QImageWriter::supportedImageFormats();
        if (!format.isEmpty() && known.contains(format))
            return {};
        const std::string list = known.join(", ").toStdString();
        if (format.isEmpty())
            return "'" + fileName + "' has no extension to name a picture format (" + list + ")";
        return "'" + fileName + "': no picture format '" + format.toStdString() + "' (known: " + list + ")";
    }

    std::string Save(const std::string& fileName) override { return SaveImage(picture_.Image(), fileName); }

    std::string SaveAnnotated(const std::string& fileName, const TWorkState& state,
                              const std::string& title) override
    {
        return SaveImage(AnnotatedPicture(picture_.Image(), state, title), fileName);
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

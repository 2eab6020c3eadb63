/*
 * Saves images in the format named by the file's extension. Both public functions take the format
 * from FormatOf, so the check made before a picture is drawn and the later save agree on it.
 * Problems come back as text, and an empty string means success.
 */
#include "render/picture_files.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

namespace {

// Light compression: the maps' flat colours pack well at any level, and the
// default level costs more time than the rest of the drawing.
constexpr int PngQuality = 80;

QString FileNameOf(const std::string& fileName) { return QString::fromLocal8Bit(fileName.c_str()); }

// Takes the part after the last dot, in lower case to match the names Qt lists: "Map.PNG" gives
// "png", and a name without a dot gives an empty format.
QByteArray FormatOf(const std::string& fileName) { return QFileInfo(FileNameOf(fileName)).suffix().toLower().toLatin1(); }

}  // namespace

std::string PictureFormatProblem(const std::string& fileName)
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

std::string SavePicture(const QImage& image, const std::string& fileName)
{
    const QByteArray format = FormatOf(fileName);
    QSaveFile file(FileNameOf(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toStdString();
    QImageWriter writer(&file, format);
    // PNG loses nothing at any quality; the number only sets how hard it is packed. Other formats
    // keep the writer's default, as there it could change the pixels.
    if (format == "png")
        writer.setQuality(PngQuality);
    if (!writer.write(image)) {
        // Drops the temporary file, so a file already under this name stays as it was.
        file.cancelWriting();
        return writer.errorString().toStdString();
    }
    if (!file.commit())
        return file.errorString().toStdString();
    return {};
}

#include "render/picture_files.h"

#include "app/output_file_check.h"
#include "output/export_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageWriter>
#include <QString>

#include <string_view>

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

std::string PictureTargetProblem(const std::string& fileName, const std::string& folder, const std::string& option)
{
    if (std::string problem = PictureFormatProblem(fileName); !problem.empty())
        return problem;
    if (std::string problem = OutputFileProblem(option, fileName, fileName); !problem.empty())
        return problem;
    if (const std::string own = OwnFileReplaced(fileName, folder, IsPlanFolderFileName); !own.empty())
        return "'" + fileName + "' would overwrite the folder's own " + own;
    return {};
}

std::string SavePicture(const QImage& image, const std::string& fileName)
{
    // Encoded in memory, then written as every export is: Qt's own file
    // saving misses a write that fails at its last flush (a full disk), and
    // says "Unknown error" for one that fails before.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray format = FormatOf(fileName);
    QImageWriter writer(&buffer, format);
    if (format == "png")
        writer.setQuality(PngQuality);
    if (!writer.write(image))
        return writer.errorString().toStdString();
    try {
        TExportFile file(fileName);
        file.Write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        file.Commit();
    } catch (const TExportError& error) {
        return error.what();
    }
    return {};
}

/*
 * Words the tooltips from what a recorder or a run report already holds. PictureTooltip looks up
 * the pixel under the pointer, lets CellReadout word its place and value, and adds a line where
 * the pixel stems from another run or its slice lies beyond its run's grid. StartTooltip gathers
 * lines on the folder and the last run in the same way. The functions keep no state between calls.
 */
#include "render/map_readout.h"

#include "core/input_file.h"
#include "output/slice_value_format.h"

#include <QDir>
#include <QStringList>
#include <QTextDocument>

namespace {

QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Pixels outside the last drawing's corner of a tile were set by an earlier
// drawing and still show its values.
QString EarlierDrawingNote(const TDrawnPixel& pixel, int latestGrid)
{
    const QString drawn = QStringLiteral("drawn by an earlier run with grid %1.").arg(pixel.GridSize);
    // Indexes start at 0, so grid 64 ends at 63. Pixel i 70 left by a run of grid 80 reads "i 70
    // is beyond grid 64: drawn by an earlier run with grid 80."; when j is outside too, only i is
    // named.
    if (pixel.I >= latestGrid)
        return QStringLiteral("i %1 is beyond grid %2: ").arg(pixel.I).arg(latestGrid) + drawn;
    if (pixel.J >= latestGrid)
        return QStringLiteral("j %1 is beyond grid %2: ").arg(pixel.J).arg(latestGrid) + drawn;
    // The pixel is inside the latest grid but another run drew it; the words now start the line,
    // hence the capital.
    return Capitalised(drawn);
}

// A column's slice beyond the drawing's grid shows cells its run did not
// compute: an earlier run's, or the zeros no run has written.
QString BeyondGridNote(const TDrawnPixel& pixel)
{
    const QString where = QStringLiteral("Slice %1 is beyond grid %2: ").arg(pixel.K).arg(pixel.GridSize);
    // A run with grid 48 computed slices 0 to 47, so slice 40 is an earlier run's if the largest
    // grid before was 48, and never computed if it was 40.
    if (pixel.LargestGridBefore > pixel.K)
        return where + QStringLiteral("its value is from an earlier run.");
    return where + QStringLiteral("never computed.");
}

QString FromLocal(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

}  // namespace

QString RowTitle(int row) { return QString::fromUtf8(MapRowInfo(row).Title); }

QString ValueText(double value)
{
    const std::string field = SliceValueText(value);
    return QString::fromStdString(field.substr(field.find_first_not_of(' ')));
}

QString CellReadout(int row, int k, int i, int j, const QString& value, const QString& x, const QString& y,
                    const QString& z)
{
    QString text = RowTitle(row) +
                   QStringLiteral(", slice %1, i %2, j %3: ").arg(k).arg(i).arg(j) + value;
    if (row == RowXY)
        text += QStringLiteral(" (X %1, Y %2)").arg(x, y);
    if (row == RowXYZ)
        text += QStringLiteral(" (X %1, Y %2, Z %3)").arg(x, y, z);
    return text;
}

QString PictureTooltip(const TMapRecorder& record, int x, int y)
{
    if (!record.Drawn() || x < 0 || y < 0 || x >= PictureWidth || y >= PictureHeight)
        return {};
    const std::optional<TDrawnPixel> pixel = record.At(x, y);
    // A gap or label has no pixel record. The whole division gives the column under x, and columns
    // are MapSliceStep slices apart: column 2 is slice 2 * MapSliceStep.
    if (!pixel)
        return QStringLiteral("Slice %1").arg(MapSliceStep * (x / MapCellSize));
    QStringList lines{CellReadout(pixel->Row, pixel->K, pixel->I, pixel->J, ValueText(pixel->Value),
                                  ValueText(pixel->X), ValueText(pixel->Y))};
    if (pixel->Run != record.LatestDrawing())
        lines << EarlierDrawingNote(*pixel, record.LatestGridSize());
    if (pixel->K >= pixel->GridSize)
        lines << BeyondGridNote(*pixel);
    return lines.join(QLatin1Char('\n'));
}

QString StartTooltip(const QString& folder, const TRunReport* lastRun)
{
    QStringList lines{QStringLiteral("Working folder: ") + folder};
    if (lastRun != nullptr && lastRun->InputOpened) {
        const QString title = FromLocal(lastRun->InputTitle);
        lines << QStringLiteral("Input: ") + (title.isEmpty() ? QStringLiteral("(its title line is empty)") : title);
    } else {
        // Both arguments go in at one pass, so a folder name that itself contains "%2" stays as it
        // is.
        lines << QStringLiteral("%1 is expected at %2.")
                     .arg(QString::fromUtf8(InputFileName), QDir(folder).filePath(QString::fromUtf8(InputFileName)));
    }
    if (lastRun == nullptr)
        return lines.join(QLatin1Char('\n'));
    for (const std::string& warning : lastRun->Warnings)
        lines << QStringLiteral("Warning: ") + FromLocal(warning);
    if (lastRun->Failed && !lastRun->FailureWhere.empty())
        lines << FromLocal(lastRun->FailureWhere);
    if (lastRun->Failed) {
        QString message = FromLocal(lastRun->FailureMessage);
        // Adds the full stop only where it is missing, so that the advice on START begins a new
        // sentence.
        if (!message.endsWith(QLatin1Char('.')))
            message += QLatin1Char('.');
        lines << QStringLiteral("The last run failed: ") + message + QStringLiteral(" Press START to run again.");
    }
    return lines.join(QLatin1Char('\n'));
}

QString PlainTooltip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping must come before the line breaks are put in, or the <br> tags would be escaped too.
    // The style keeps runs of spaces, which markup would otherwise fold into one.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

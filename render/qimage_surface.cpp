/*
 * Draws pixels and labels straight into one QImage, which the first drawing call of either kind
 * creates. Both calls must make sure of the image before anything else, as they write into its
 * memory.
 */
#include "render/qimage_surface.h"

#include "render/picture_font.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {

// Crisp glyphs, as a bitmap font would give: the labels stay two-coloured.
QFont PictureFont()
{
    QFont font = SmallSansFont();
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

void TQImageSurface::CreateOnFirstDrawing()
{
    // Returning here keeps what was drawn before; a new image would start white again.
    if (!image_.isNull())
        return;
    image_ = QImage(PictureWidth, PictureHeight, QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void TQImageSurface::SetPixel(int x, int y, TRgb color)
{
    CreateOnFirstDrawing();
    // Points outside the picture are dropped, since the write below has no bounds check of its
    // own.
    if (x < 0 || x >= PictureWidth || y < 0 || y >= PictureHeight)
        return;
    // Treating the row as QRgb values relies on the image's 32-bit format.
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = qRgb(color.Red, color.Green, color.Blue);
}

void TQImageSurface::DrawText(int x, int y, const std::string& text)
{
    CreateOnFirstDrawing();
    const QString label = QString::fromStdString(text);
    const QFont font = PictureFont();
    const QFontMetrics metrics(font, &image_);
    const QRect box(x, y, metrics.horizontalAdvance(label), metrics.height());
    QPainter painter(&image_);
    // The label wipes out what lies beneath it.
    painter.fillRect(box, Qt::white);
    painter.setFont(font);
    painter.setPen(QGuiApplication::palette().color(QPalette::WindowText));
    // y is the top of the label, while drawText wants the baseline.
    painter.drawText(x, y + metrics.ascent(), label);
}

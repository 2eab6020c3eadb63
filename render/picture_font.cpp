/*
 * Sets the size in pixels, so screen resolution does not change the text's measurements.
 */
#include "render/picture_font.h"

QFont SmallSansFont(bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(SmallFontPixels);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

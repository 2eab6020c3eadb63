/*
 * Draws the linear colour scale of the maps and converts between pixel positions and values.
 * DrawColourBar asks ColourBarValue for the value at each pixel and colours it with MapColor, the
 * function behind the maps' colours, then places the ticks by the reverse calculation. Callers
 * reserve space with ColourBarLabelRoom, which relies on the same tick list and spacings.
 */
#include "render/colour_bar.h"

#include "output/map_picture.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr int TickCount = 6;
constexpr int TickLength = 4;
constexpr int LabelGap = 2;

QColor ColourOf(double value)
{
    const TRgb rgb = MapColor(value);
    return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

}  // namespace

std::vector<TColourBarTick> ColourBarTicks()
{
    std::vector<TColourBarTick> ticks;
    for (int t = 0; t < TickCount; ++t) {
        // The ticks divide the ramp evenly, both ends included: with an end of 0.5, t = 3 gives
        // 0.5 * 3 / 5 = 0.3.
        const double value = MapRampEnd * t / (TickCount - 1);
        const QString label = t == 0 ? QStringLiteral("0") : QString::number(value, 'f', 1);
        ticks.push_back({value, t == TickCount - 1 ? QStringLiteral("≥ ") + label : label});
    }
    return ticks;
}

double ColourBarValue(int position, int length)
{
    // A bar of one pixel or none has no span to divide by, so it shows the start value.
    if (length <= 1)
        return 0;
    return MapRampEnd * std::clamp(position, 0, length - 1) / (length - 1);
}

void DrawColourBar(QPainter& painter, const QRect& bar, Qt::Orientation orientation,
                   const QFont& font, const QColor& textColour)
{
    const bool upright = orientation == Qt::Vertical;
    const int length = upright ? bar.height() : bar.width();
    for (int p = 0; p < length; ++p) {
        painter.setPen(ColourOf(ColourBarValue(p, length)));
        // Positions count from the low end, so an upright bar is filled from its bottom row
        // upwards.
        if (upright)
            painter.drawLine(bar.left(), bar.bottom() - p, bar.right(), bar.bottom() - p);
        else
            painter.drawLine(bar.left() + p, bar.top(), bar.left() + p, bar.bottom());
    }
    painter.setPen(textColour);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const TColourBarTick& tick : ColourBarTicks()) {
        // The inverse of ColourBarValue, rounded to the nearest pixel. In a bar of 101 pixels the
        // tick 0.1 lands on pixel 20 and the last tick on pixel 100, the bar's final pixel.
        const int p = static_cast<int>(tick.Value / MapRampEnd * (length - 1) + 0.5);
        if (upright) {
            const int y = bar.bottom() - p;
            painter.drawLine(bar.right() + 1, y, bar.right() + TickLength, y);
            const QRect label(bar.right() + TickLength + LabelGap, y - metrics.height() / 2,
                              metrics.horizontalAdvance(tick.Label), metrics.height());
            painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, tick.Label);
        } else {
            const int x = bar.left() + p;
            painter.drawLine(x, bar.bottom() + 1, x, bar.bottom() + TickLength);
            const int width = metrics.horizontalAdvance(tick.Label);
            const QRect label(x - width / 2, bar.bottom() + TickLength + LabelGap, width,
                              metrics.height());
            painter.drawText(label, Qt::AlignCenter, tick.Label);
        }
    }
}

int ColourBarLabelRoom(const QFont& font, Qt::Orientation orientation)
{
    const QFontMetrics metrics(font);
    // These sums repeat the offsets used by DrawColourBar; change both together, or labels will no
    // longer fit the room reserved.
    if (orientation == Qt::Horizontal)
        return TickLength + LabelGap + metrics.height();
    int widest = 0;
    for (const TColourBarTick& tick : ColourBarTicks())
        widest = std::max(widest, metrics.horizontalAdvance(tick.Label));
    return TickLength + LabelGap + widest;
}

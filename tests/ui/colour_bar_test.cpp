// The colour scale shows exactly the colours the maps give the values it
// names, red at 0 and blue from 0.5 on.
#include "output/map_picture.h"
#include "render/colour_bar.h"
#include "render/picture_font.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Takes the colour from MapColor instead of a table here, so the pixel comparison follows the ramp
// when that changes.
QRgb Expected(double value)
{
    const TRgb rgb = MapColor(value);
    return qRgb(rgb.Red, rgb.Green, rgb.Blue);
}

TEST(ColourBarTest, TicksEveryTenthUpToAtLeastOneHalf)
{
    QStringList labels;
    std::vector<double> values;
    for (const TColourBarTick& tick : ColourBarTicks()) {
        labels << tick.Label;
        values.push_back(tick.Value);
    }
    // The last label carries the sign because larger values share its blue.
    EXPECT_EQ(labels, QStringList({"0", "0.1", "0.2", "0.3", "0.4", "≥ 0.5"}));
    EXPECT_EQ(values.front(), 0.0);
    EXPECT_EQ(values.back(), 0.5);
}

TEST(ColourBarTest, EveryBarPixelHasTheMapColourOfItsValue)
{
    struct TCase {
        Qt::Orientation Orientation;
        QRect Bar;
    } const cases[] = {{Qt::Vertical, QRect(5, 10, 12, 256)}, {Qt::Horizontal, QRect(3, 4, 101, 9)}};
    for (const TCase& c : cases) {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawColourBar(painter, c.Bar, c.Orientation, SmallSansFont(), Qt::black);
        // Ends painting before the pixels are read back from the image.
        painter.end();
        const bool upright = c.Orientation == Qt::Vertical;
        const int length = upright ? c.Bar.height() : c.Bar.width();
        for (int p = 0; p < length; ++p) {
            const int x = upright ? c.Bar.center().x() : c.Bar.left() + p;
            // An upright bar counts from the bottom: with top 10 and height 256, position 0 is row
            // 265 and position 255 is row 10.
            const int y = upright ? c.Bar.bottom() - p : c.Bar.center().y();
            // Stops at the first wrong pixel instead of reporting hundreds.
            ASSERT_EQ(image.pixel(x, y), Expected(ColourBarValue(p, length))) << "position " << p;
        }
        const QPoint start = upright ? c.Bar.bottomLeft() : c.Bar.topLeft();
        const QPoint end = upright ? c.Bar.topLeft() : c.Bar.topRight();
        // Fixed colours here, since the loop above would not notice MapColor and the bar being
        // wrong alike.
        EXPECT_EQ(image.pixel(start), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(end), qRgb(0, 0, 255));
    }
}

}  // namespace

/*
 * Draws on a fresh TQImageSurface in each test, through SetPixel, DrawText or DrawMaps, then reads
 * the result back pixel by pixel from Image(). Expected colours are compared exactly, with no
 * tolerance. Text drawing and the palette lookup rely on a QGuiApplication existing before the
 * tests run.
 */
#include "render/qimage_surface.h"

#include "output/map_picture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <memory>

namespace {

// The match includes alpha: pixel() reports 255 for RGB32 images, as qRgb() does, so plain
// equality works.
int CountPixels(const QImage& image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color;
    return count;
}

TEST(QImageSurfaceTest, CreatedWhiteOnFirstDrawing)
{
    TQImageSurface surface;
    // Asking for the image must not create it; the SetPixel below does.
    EXPECT_TRUE(surface.Image().isNull());
    surface.SetPixel(3, 4, TRgb{10, 20, 30});
    const QImage& image = surface.Image();
    // Fatal on mismatch, because the pixel reads below need these dimensions.
    ASSERT_EQ(image.size(), QSize(1200, 600));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(3, 4), qRgb(10, 20, 30));
    EXPECT_EQ(CountPixels(image, qRgb(255, 255, 255)), 1200 * 600 - 1);
}

TEST(QImageSurfaceTest, ChannelsLandInPlace)
{
    struct TCase {
        TRgb Color;
        QRgb Expected;
    };
    // Three different values in the last case expose any channel swap, including one involving
    // green.
    const TCase cases[] = {
        {{255, 0, 0}, qRgb(255, 0, 0)},
        {{0, 0, 255}, qRgb(0, 0, 255)},
        {{127, 0, 128}, qRgb(127, 0, 128)},
        {{1, 2, 3}, qRgb(1, 2, 3)},
    };
    TQImageSurface surface;
    for (const TCase& c : cases) {
        // The last valid pixel, reused so that each colour must replace the previous one.
        surface.SetPixel(1199, 599, c.Color);
        EXPECT_EQ(surface.Image().pixel(1199, 599), c.Expected);
    }
}

TEST(QImageSurfaceTest, KeepsPixelsAndIgnoresOutside)
{
    TQImageSurface surface;
    surface.SetPixel(0, 0, TRgb{255, 0, 0});
    surface.DrawText(40, 500, "12");
    // One point just beyond each edge: left, top, right, bottom.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {1200, 0}, {0, 600}})
        surface.SetPixel(x, y, TRgb{0, 0, 0});
    surface.SetPixel(1, 0, TRgb{0, 0, 255});
    EXPECT_EQ(surface.Image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(surface.Image().pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(surface.Image().pixel(1199, 599), qRgb(255, 255, 255));
}

// The label's box covers what was below it, starting exactly at the given
// corner, and holds only white and the text colour.
TEST(QImageSurfaceTest, TextOnOpaqueWhiteBox)
{
    const QRgb red = qRgb(255, 0, 0);
    const QRgb ink = QGuiApplication::palette().color(QPalette::WindowText).rgb();
    TQImageSurface surface;
    // The red patch extends past the label on all sides, so non-red pixels mark the box's extent.
    for (int y = 480; y < 540; ++y)
        for (int x = 20; x < 100; ++x)
            surface.SetPixel(x, y, TRgb{255, 0, 0});
    surface.DrawText(40, 500, "36");

    const QImage& image = surface.Image();
    // Inverted bounds let the first non-red pixel set all four; if none is found, the checks on
    // left and top fail.
    int left = 1200, top = 600, right = -1, bottom = -1, inked = 0, other = 0;
    for (int y = 480; y < 540; ++y) {
        for (int x = 20; x < 100; ++x) {
            QRgb p = image.pixel(x, y);
            if (p == red)
                continue;
            left = std::min(left, x), top = std::min(top, y);
            right = std::max(right, x), bottom = std::max(bottom, y);
            inked += p == ink;
            // Antialiased glyph edges would be counted here, as they mix ink and white.
            other += p != ink && p != qRgb(255, 255, 255);
        }
    }
    EXPECT_EQ(left, 40);
    EXPECT_EQ(top, 500);
    EXPECT_GT(right, 45);   // two digits of an 8 pt font
    EXPECT_GT(bottom, 508);
    EXPECT_LT(right, 70);
    EXPECT_LT(bottom, 520);
    EXPECT_GT(inked, 10);
    EXPECT_EQ(other, 0);
    // Everything inside the box is replaced, not blended.
    EXPECT_EQ(CountPixels(image.copy(left, top, right - left + 1, bottom - top + 1), red), 0);
}

TEST(QImageSurfaceTest, ShowsDrawMapsColours)
{
    auto state = std::make_unique<TWorkState>();
    state->GridSize = 2;
    // Expected at (1, 0): 0.25 lies halfway between red for 0 and blue for 0.5, giving 127, 0,
    // 128.
    state->ErrorGrid[AxisX][1][0][0] = 0.25;
    // Expected at (120, 121), so this map's origin is (120, 120) and the second grid index runs
    // down.
    state->ErrorGrid[AxisY][0][1][4] = 0.5;
    TQImageSurface surface;
    DrawMaps(*state, surface);
    const QImage& image = surface.Image();
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(127, 0, 128));
    EXPECT_EQ(image.pixel(120, 121), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(2, 0), qRgb(255, 255, 255));
}

}  // namespace

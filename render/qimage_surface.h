// The map picture on a QImage: the bitmap behind the window's picture
// control, and what the headless runner saves as PNG.
#pragma once

#include "output/pixel_surface.h"

#include <QImage>

class TQImageSurface final : public PixelSurface {
public:
    void SetPixel(int x, int y, TRgb color) override;
    // Needs a QGuiApplication (fonts and palette come from it).
    void DrawText(int x, int y, const std::string& text) override;

    // Null until the first drawing; from then on PictureWidth x PictureHeight,
    // never cleared.
    const QImage& Image() const { return image_; }

private:
    void CreateOnFirstDrawing();
    QImage image_;
};

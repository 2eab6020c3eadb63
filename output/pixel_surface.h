// The drawing target of the map picture: a fixed-size RGB bitmap that can set
// one pixel and draw a text. The window backs it with its picture; the
// headless runner may back it with nothing.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int PictureWidth = 1200;
inline constexpr int PictureHeight = 600;

struct TRgb {
    std::uint8_t Red, Green, Blue;
    friend bool operator==(const TRgb&, const TRgb&) = default;
};

class PixelSurface {
public:
    virtual ~PixelSurface() = default;
    // Coordinates outside the picture are ignored.
    virtual void SetPixel(int x, int y, TRgb color) = 0;
    // Top-left corner of the text at (x, y), in the surface's font, on an
    // opaque white box the size of the text.
    virtual void DrawText(int x, int y, const std::string& text) = 0;
    // False for a surface that keeps nothing: a run need not colour it.
    virtual bool KeepsPixels() const { return true; }
};

// A surface that keeps nothing. A run computes no colours for it, but still
// raises the error its drawing would (CheckMapValues).
class TDiscardingSurface final : public PixelSurface {
public:
    void SetPixel(int, int, TRgb) override {}
    void DrawText(int, int, const std::string&) override {}
    bool KeepsPixels() const override { return false; }
};

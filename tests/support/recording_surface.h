// A PixelSurface for tests: keeps every pixel (white at first) and, when
// asked, the sequence of calls.
#pragma once

#include "output/pixel_surface.h"

#include <ostream>
#include <string>
#include <vector>

inline constexpr TRgb White{255, 255, 255};

inline void PrintTo(const TRgb& c, std::ostream* os)
{
    *os << "(" << int(c.Red) << ", " << int(c.Green) << ", " << int(c.Blue) << ")";
}

// Text stays empty for a pixel, and the colour is not kept here. The defaulted == lets tests
// compare whole sequences.
struct TSurfaceCall {
    char Kind;  // 'P' pixel, 'T' text
    int X, Y;
    std::string Text;
    friend bool operator==(const TSurfaceCall&, const TSurfaceCall&) = default;
};

inline void PrintTo(const TSurfaceCall& c, std::ostream* os)
{
    *os << c.Kind << "(" << c.X << ", " << c.Y << (c.Kind == 'T' ? ", \"" + c.Text + "\"" : "")
        << ")";
}

class TRecordingSurface : public PixelSurface {
public:
    explicit TRecordingSurface(bool keepCalls = false) : keepCalls_(keepCalls) {}

    void SetPixel(int x, int y, TRgb color) override
    {
        // A pixel outside the picture is counted and dropped, neither stored nor added to Calls,
        // so a test can require the count to be zero.
        if (x < 0 || x >= PictureWidth || y < 0 || y >= PictureHeight) {
            ++OutsideCalls;
            return;
        }
        // Pixels lie row by row: (x, y) is at y * PictureWidth + x.
        pixels_[static_cast<size_t>(y) * PictureWidth + x] = color;
        if (keepCalls_)
            Calls.push_back({'P', x, y, {}});
    }

    void DrawText(int x, int y, const std::string& text) override
    {
        // Texts are kept even without keepCalls, and their position is not range-checked.
        Texts.push_back({'T', x, y, text});
        if (keepCalls_)
            Calls.push_back({'T', x, y, text});
    }

    // Does no range check, so x and y must lie inside the picture.
    TRgb At(int x, int y) const { return pixels_[static_cast<size_t>(y) * PictureWidth + x]; }

    // Stays empty unless keepCalls was given; pixels and texts then share it in call order.
    std::vector<TSurfaceCall> Calls;
    std::vector<TSurfaceCall> Texts;
    int OutsideCalls = 0;

private:
    bool keepCalls_;
    std::vector<TRgb> pixels_ = std::vector<TRgb>(size_t{PictureWidth} * PictureHeight, White);
};

// The colour scales of the planner's views, each with its numbered bar:
//
// - the map picture's ramp: MapColor, 0 red to 0.5 blue, so that what the
//   planner shows looks as the main window's maps;
// - a perceptual scale (viridis) in logarithmic steps over every value a
//   map can hold, from the power of ten below the least a layout can reach
//   (2.5 x the error scale, give or take its last bit) to the largest
//   computed value, with the cap 99.9999 (no spread) in a
//   grey of its own;
// - the difference from a baseline: better (lower) in teal, worse in
//   brown, in logarithmic steps of the size of the change both ways;
// - the gain of an anchor added, from none (near white) to the most any
//   candidate gives (deep green), for the overlay of where to add.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

#include <vector>

enum class TScaleKind { MapRamp, Perceptual, Difference, Gain };

struct TColourScale {
    TScaleKind Kind = TScaleKind::MapRamp;
    // The logarithmic scales: the least size of value shown apart (below
    // it: the first colour, or for differences no change) and the largest.
    double Low = 0.01, High = 100;

    QRgb Colour(double value) const;
    // Where a value lies along the bar, 0 to 1.
    double Position(double value) const;
    // The colour at a place along the bar, 0 to 1.
    QRgb ColourAt(double position) const;
};

// The scales for an error scale: the perceptual one starts at the power of
// ten below 2.5 x its size, the least value there can be.
TColourScale MapRampScale();
TColourScale PerceptualScale(double errorScale);
TColourScale DifferenceScale();

// The colour of the cap on the perceptual scale.
QRgb CapColour();

struct TScaleTick {
    double Position;  // 0 to 1 along the bar
    QString Label;
};
std::vector<TScaleTick> ScaleTicks(const TColourScale& scale);

// A lying bar: the colours, the ticks and their numbers below it, and a
// line below those: for the difference scale "better" and "worse" at its
// ends, for the others `caption`. The perceptual scale has the cap's own
// patch right of the bar. The height below the bar: ScaleBarLabelHeight.
void DrawScaleBar(QPainter& painter, const QRect& bar, const TColourScale& scale, const QFont& font,
                  const QColor& textColour, const QString& caption = {});
int ScaleBarLabelHeight(const QFont& font);
// The width the cap's patch and its label take right of a perceptual bar.
int ScaleBarRightRoom(const TColourScale& scale, const QFont& font);

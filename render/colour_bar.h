// The maps' colour scale, drawn beside a map: the colours tile pixels get
// for values from 0 to 0.5 (MapColor), numeric ticks at every tenth, and
// "≥ 0.5" at the blue end, where every larger value looks the same.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

struct TColourBarTick {
    double Value;   // 0, 0.1, ... 0.5
    QString Label;  // "0", "0.1", ... "≥ 0.5"
};

std::vector<TColourBarTick> ColourBarTicks();

// The value shown at pixel `position` of a bar `length` pixels long, 0 at
// the start (left, or bottom of an upright bar) and 0.5 at the end.
double ColourBarValue(int position, int length);

// Draws the bar into `bar` and its tick marks and labels beside it (right of
// an upright bar, below a lying one) in `font` and `textColour`.
void DrawColourBar(QPainter& painter, const QRect& bar, Qt::Orientation orientation,
                   const QFont& font, const QColor& textColour);

// The room the labels need beside a bar: their width beside an upright bar,
// their height below a lying one, tick marks included.
int ColourBarLabelRoom(const QFont& font, Qt::Orientation orientation);

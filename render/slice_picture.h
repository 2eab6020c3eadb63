// One slice as the viewer shows and saves it: a title, the slice's cells as
// squares of zoom x zoom pixels (i to the right, j downward) with ticks on
// both axes, the reference points on the slice, and the colour scale.
#pragma once

#include "output/slice_folder.h"
#include "render/result_folder.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

struct TSliceChoice {
    int Row = 0;    // 0 X, 1 Y, 2 Z, 3 the larger of X and Y
    int Slice = 0;  // k
    int Zoom = 1;   // pixels per cell
};

// Reference points marked on the view: from this zoom on a marker fits a
// cell without hiding the colours around it.
inline constexpr int MarkerZoom = 3;

// A cell's value as a row shows it, and its text as the slice file writes
// it; row 3 also has the X and Y texts.
struct TCellValue {
    double Value = 0;
    QString Text, X, Y, Z;  // X, Y and Z only for the rows formed from them
};
TCellValue CellValueOf(const TSliceGrid& grid, int row, int i, int j, int k);

// "X, slice 8, i 12, j 37: 0.0500", as the window's tooltips say it.
QString CellReadoutOf(const TSliceGrid& grid, int row, int i, int j, int k);

// The colour of a value read from a file: the map colour, also for values
// too large to double.
QRgb FileValueColour(double value);

// The slice's cells at one pixel each.
QImage SliceImage(const TSliceGrid& grid, int row, int k);

// Where the parts of the view lie at a zoom. No two texts overlap: the axis
// names keep clear of the last tick labels, and the bar's labels of both.
struct TSliceLayout {
    QSize Size;
    QFont Font;  // of every text
    int GridSize = 0;
    int Zoom = 1;
    QRect Title;
    QRect Block;  // the cells
    QRect Bar;    // the colour bar
    QRect BarLabels;  // its tick marks and labels, right of it
    QRect IName, JName;  // "i →" right of the top ticks, "j ↓" below the left ones
    QRect MarkerArea;    // where reference point labels may go: the block and the room right of and below it
    int TickStep = 1;  // cells between labelled ticks
};
TSliceLayout LayoutSlice(int gridSize, int zoom, const QFont& font);

// The same without the colour bar (Bar and BarLabels empty), for a window
// that shows the bar apart from the map, where the map scrolls and the bar
// stays.
TSliceLayout LayoutSliceMap(int gridSize, int zoom, const QFont& font);

// The colour bar of a map shown apart from it, in a box `height` pixels
// tall that starts level with the map: beside the block's top and as long as
// the view's bar, or shorter where the box is too short for that.
struct TBarLayout {
    QSize Size;         // the box it asks for
    QRect Bar;          // its labels lie right of it
    int MinHeight = 0;  // the least box in which its labels do not overlap
};
TBarLayout LayoutColourBar(const TSliceLayout& map, int height);

// A text of the view in the box it fills.
struct TViewText {
    QRect Box;
    QString Text;
};

// The numbers of the labelled ticks along i (above the block) and j (left
// of it).
std::vector<TViewText> TickLabels(const TSliceLayout& layout, const QFont& font);

// The numbers of the reference points marked on the slice, each beside its
// marker within the layout's MarkerArea, clear of the others where there is
// room. None below MarkerZoom.
std::vector<TViewText> MarkerLabels(const TSliceLayout& layout, const std::vector<TReferencePoint>& points,
                                    int slice, const QFont& font);

// Every text of the view but the colour bar's labels (those lie in
// BarLabels): title, tick labels, axis names and point numbers.
std::vector<TViewText> SliceViewTexts(const TSliceLayout& layout, const TResultFolder& folder,
                                      const TSliceChoice& choice);

// The zoom at which a grid fills about 500 pixels.
int DefaultZoom(int gridSize);

// The largest zoom up to DefaultZoom at which the map without its bar fits
// `room`; 1 when none does.
int FitZoom(int gridSize, QSize room, const QFont& font);

// The font of the texts of the view saved (Save image, --export).
QFont SliceViewFont();

// Draws the view of a folder that was read; `marked` outlines one cell.
void DrawSliceView(QPainter& painter, const TSliceLayout& layout, const TResultFolder& folder,
                   const TSliceChoice& choice, std::optional<QPoint> marked = std::nullopt);

// Draws what a layout of LayoutSliceMap holds, its cells from SliceImage's
// `cells` magnified by the painter: sharp at any device pixel ratio, every
// cell in its exact colour.
void DrawSliceMap(QPainter& painter, const TSliceLayout& layout, const QImage& cells,
                  const std::vector<TReferencePoint>& points, const TSliceChoice& choice,
                  std::optional<QPoint> marked = std::nullopt);

// Draws the bar of LayoutColourBar with its labels in the map's font.
void DrawSideColourBar(QPainter& painter, const TBarLayout& bar, const TSliceLayout& map);

// The view as an image, what Save image and --export write.
QImage RenderSliceView(const TResultFolder& folder, const TSliceChoice& choice);

// The cell under a point of the view, if any.
std::optional<QPoint> CellAt(const TSliceLayout& layout, int gridSize, QPoint point);

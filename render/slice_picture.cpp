/*
 * Turns one slice of a results grid into a labelled picture of magnified cells, with ticks,
 * numbered reference points and a colour bar. Layout comes first, as arithmetic on font metrics;
 * drawing, hit testing and the lists of texts then read the same TSliceLayout, so the boxes they
 * use agree. One way lays out map and bar together, the other lays out the map alone and gives the
 * bar a box of its own. The frame is painted first, then the cells, then the marks, which must
 * come last to lie over the cells.
 */
#include "render/slice_picture.h"

#include "core/work_state.h"
#include "output/map_picture.h"
#include "render/colour_bar.h"
#include "app/command_line.h"
#include "render/map_readout.h"
#include "render/picture_font.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdint>

namespace {

constexpr int Margin = 8;
constexpr int TickLength = 4;
constexpr int Gap = 4;
constexpr int BarWidth = 14;
constexpr int BarGap = 20;
constexpr int BarMinHeight = 200;
constexpr int FitPixels = 500;

// A string_view need not end in a zero byte, so its length is passed along.
QString Text(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

QString Title(int row, int k, int gridSize)
{
    return QStringLiteral("%1, slice %2 of grid %3").arg(RowTitle(row)).arg(k).arg(gridSize);
}

// Every cell magnified to zoom x zoom pixels, nothing blended.
QImage Zoomed(const QImage& cells, int zoom)
{
    // RGB32 keeps four bytes a pixel, which is what lets the scan lines be read and written as
    // QRgb; `cells` must be in a 32-bit format too. At zoom 3 the output columns 0 to 2 read cell
    // 0 and 3 to 5 read cell 1.
    QImage out(cells.width() * zoom, cells.height() * zoom, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(cells.constScanLine(y / zoom));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            to[x] = from[x / zoom];
    }
    return out;
}

// Labelled ticks far enough apart for their labels.
int TickStepFor(int zoom, const QFontMetrics& metrics)
{
    // One step serves both axes, so it must leave room for a three-digit number across and for a
    // line of text down, whichever is more. If that is 27 pixels, zoom 5 rejects step 5 (25
    // pixels) and takes 10 (50 pixels).
    const int room = std::max(metrics.horizontalAdvance(QStringLiteral("100")) + 6, metrics.height() + 2);
    for (int step : {1, 2, 5, 10, 20, 25, 50})
        if (step * zoom >= room)
            return step;
    return 100;
}

// Whole pixels: from a start of 40, cell 3 at zoom 10 has its centre at 40 + 30 + 5 = 75.
int CellCentre(int start, int index, int zoom) { return start + index * zoom + zoom / 2; }

// The label of tick n along i: centred over its cell, above the tick mark.
QRect ITickLabel(const QRect& block, int n, int zoom, const QFontMetrics& metrics)
{
    const int width = metrics.horizontalAdvance(QString::number(n));
    return QRect(CellCentre(block.left(), n, zoom) - width / 2, block.top() - TickLength - 1 - metrics.height(), width,
                 metrics.height());
}

// Between the block and the j labels: the tick marks, and in a large font
// the left half of the i label "0", which reaches past the block's corner.
int JLabelGap(const QFontMetrics& metrics)
{
    return std::max(TickLength + 2, metrics.horizontalAdvance(QStringLiteral("0")) / 2);
}

// The label of tick n along j: left of the tick mark, centred on its cell.
QRect JTickLabel(const QRect& block, int n, int zoom, const QFontMetrics& metrics)
{
    const int width = metrics.horizontalAdvance(QString::number(n));
    return QRect(block.left() - JLabelGap(metrics) - width, CellCentre(block.top(), n, zoom) - metrics.height() / 2,
                 width, metrics.height());
}

// The greatest multiple of the step that is still a grid index: 51 points at step 10 end at 50,
// but 50 points end at 40, as their last index is 49. An empty grid is treated as one point and
// gives 0.
int LastTick(int gridSize, int step) { return (std::max(gridSize, 1) - 1) / step * step; }

// Steps through the same n as TickLabels, so each mark has its number. The marks stop one pixel
// short of the block and cover no cell.
void DrawAxes(QPainter& painter, const TSliceLayout& layout)
{
    const QRect& block = layout.Block;
    for (int n = 0; n < layout.GridSize; n += layout.TickStep) {
        const int x = CellCentre(block.left(), n, layout.Zoom);
        painter.drawLine(x, block.top() - TickLength, x, block.top() - 1);
        const int y = CellCentre(block.top(), n, layout.Zoom);
        painter.drawLine(block.left() - TickLength, y, block.left() - 1, y);
    }
}

// The boxes a label of `size` may take near a marker of `radius` at
// `centre`, best first: beside it above right, below right, above left and
// below left; then, for when other labels have taken those, boxes further
// out, nearest first.
std::vector<QRect> LabelPlaces(QPointF centre, double radius, QSize size)
{
    const int right = int(std::lround(centre.x() + radius + 2));
    const int left = int(std::lround(centre.x() - radius - 2)) - size.width();
    const int above = int(std::lround(centre.y() - radius)) - size.height();
    const int below = int(std::lround(centre.y() + radius));
    std::vector<QRect> places{QRect(QPoint(right, above), size), QRect(QPoint(right, below), size),
                              QRect(QPoint(left, above), size), QRect(QPoint(left, below), size)};
    // Boxes on a 9 x 9 grid around the centre, half a box and a pixel apart, ordered by squared
    // distance. For a box of 20 x 14 the steps are 11 and 8, so one step up or down (64) comes
    // before one step sideways (121). The stable sort keeps ties in loop order, which makes the
    // choice repeatable. The first box lies on the marker itself; MarkerLabels rejects it because
    // it meets the ring.
    constexpr int Steps = 4;
    const int stepX = size.width() / 2 + 1, stepY = size.height() / 2 + 1;
    std::vector<std::pair<int, QRect>> further;
    for (int dy = -Steps; dy <= Steps; ++dy) {
        for (int dx = -Steps; dx <= Steps; ++dx) {
            QRect box(QPoint(0, 0), size);
            box.moveCenter(QPoint(int(std::lround(centre.x())) + dx * stepX, int(std::lround(centre.y())) + dy * stepY));
            further.emplace_back(dx * dx * stepX * stepX + dy * dy * stepY * stepY, box);
        }
    }
    std::stable_sort(further.begin(), further.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, box] : further)
        places.push_back(box);
    return places;
}

// `box` moved the least to lie within `area` (its top left corner when it
// is larger).
QRect MovedInto(QRect box, const QRect& area)
{
    // QRect's right() is the last pixel inside, hence the + 1: in an area from 0 to 99 a box 30
    // wide can start at 70 at the latest. The outer max wins when the box is too large, which pins
    // it to the top left corner.
    box.moveLeft(std::max(area.left(), std::min(box.left(), area.right() + 1 - box.width())));
    box.moveTop(std::max(area.top(), std::min(box.top(), area.bottom() + 1 - box.height())));
    return box;
}

constexpr double MarkerPen = 3;  // the ring's dark outer pen

// One pixel less than half a cell, so zoom 20 gives 9; up to zoom 8 the radius stays at 3 to keep
// the ring visible.
double MarkerRadius(int zoom) { return std::max(3.0, zoom / 2.0 - 1); }

// Cell n is centred on grid point n, hence the half. At zoom 10 a point with X = 2.5 lies 30
// pixels into the block, on the border of cells 2 and 3.
QPointF MarkerCentre(const TSliceLayout& layout, const TReferencePoint& point)
{
    return {layout.Block.left() + (point.X + 0.5) * layout.Zoom, layout.Block.top() + (point.Y + 0.5) * layout.Zoom};
}

// The one test for whether a point is shown. Rings and numbers both go by it, so neither appears
// without the other.
bool Marked(const TSliceLayout& layout, const TReferencePoint& point, int slice)
{
    return layout.Zoom >= MarkerZoom && OnSlice(point, slice) && QRectF(layout.Block).contains(MarkerCentre(layout, point));
}

void DrawMarkers(QPainter& painter, const TSliceLayout& layout, const std::vector<TReferencePoint>& points,
                 int slice)
{
    const double radius = MarkerRadius(layout.Zoom);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const TReferencePoint& point : points) {
        if (!Marked(layout, point, slice))
            continue;
        const QPointF centre = MarkerCentre(layout, point);
        // A white line of 1.5 over a black one of 3 leaves 0.75 pixels of black on either side, so
        // the ring shows on light and dark cells alike.
        painter.setPen(QPen(Qt::black, MarkerPen));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(centre, radius, radius);
    }
    // Numbers come after all the rings, on white boxes with sharp edges. Smoothing is switched off
    // here for them and for the marked cell's outline drawn later.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const TViewText& label : MarkerLabels(layout, points, slice, layout.Font)) {
        painter.fillRect(label.Box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(label.Box, Qt::AlignCenter, label.Text);
    }
}

void DrawMarkedCell(QPainter& painter, const TSliceLayout& layout, int zoom, QPoint cell)
{
    if (zoom < MarkerZoom)
        return;
    // With a one-pixel pen drawRect reaches one pixel beyond the rectangle's width and height,
    // which the adjustments allow for. For a cell at 40 with zoom 10 the black outline runs along
    // 39 and 50, just outside the cell, and the white one along 40 and 49, its outermost pixels.
    const QRect square(layout.Block.left() + cell.x() * zoom, layout.Block.top() + cell.y() * zoom, zoom, zoom);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawRect(square.adjusted(-1, -1, 0, 0));
    painter.setPen(Qt::white);
    painter.drawRect(square.adjusted(0, 0, -1, -1));
}

// The title, the axis names and the ticks with their numbers.
void DrawFrame(QPainter& painter, const TSliceLayout& layout, const TSliceChoice& choice)
{
    painter.setFont(layout.Font);
    painter.setPen(Qt::black);
    painter.drawText(layout.Title, Qt::AlignLeft | Qt::AlignVCenter, Title(choice.Row, choice.Slice, layout.GridSize));
    painter.drawText(layout.IName, Qt::AlignCenter, QStringLiteral("i →"));
    painter.drawText(layout.JName, Qt::AlignCenter, QStringLiteral("j ↓"));
    for (const TViewText& label : TickLabels(layout, layout.Font))
        painter.drawText(label.Box, Qt::AlignCenter, label.Text);
    DrawAxes(painter, layout);
}

// The reference points on the slice and the marked cell, over the cells.
void DrawMarks(QPainter& painter, const TSliceLayout& layout, const std::vector<TReferencePoint>& points, int slice,
               std::optional<QPoint> marked)
{
    DrawMarkers(painter, layout, points, slice);
    if (marked)
        DrawMarkedCell(painter, layout, layout.Zoom, *marked);
}

}  // namespace

// Up to RowZ a row shows one axis, and the three axis texts stay empty. The other rows combine the
// axes: the value comes from MapRowValue, and the axis texts go along for the readout, Z's only
// for RowXYZ.
TCellValue CellValueOf(const TSliceGrid& grid, int row, int i, int j, int k)
{
    if (row <= RowZ)
        return {grid.Value(row, i, j, k), Text(grid.Text(row, i, j, k)), {}, {}, {}};
    const double axes[3] = {grid.Value(AxisX, i, j, k), grid.Value(AxisY, i, j, k), grid.Value(AxisZ, i, j, k)};
    const QString texts[3] = {Text(grid.Text(AxisX, i, j, k)), Text(grid.Text(AxisY, i, j, k)),
                              Text(grid.Text(AxisZ, i, j, k))};
    const double value = MapRowValue(row, axes[0], axes[1], axes[2]);
    // The text of the axis the value came from, so that it reads as its file.
    int from = 0;
    // Bits are compared because == would never match a NaN and would take -0 for 0, picking the
    // wrong text. On a tie the first axis wins. The search ends at index 2 without a test, so the
    // index stays within the array.
    while (from < 2 && std::bit_cast<std::uint64_t>(value) != std::bit_cast<std::uint64_t>(axes[from]))
        ++from;
    return {value, texts[from], texts[0], texts[1], row == RowXYZ ? texts[2] : QString()};
}

QString CellReadoutOf(const TSliceGrid& grid, int row, int i, int j, int k)
{
    const TCellValue cell = CellValueOf(grid, row, i, j, k);
    return CellReadout(row, k, i, j, cell.Text, cell.X, cell.Y, cell.Z);
}

QRgb FileValueColour(double value)
{
    // Beyond 1 every value has the colour of 1 (and below -1 that of -1),
    // and there doubling cannot overflow.
    const TRgb rgb = MapColor(std::clamp(value, -1.0, 1.0));
    return qRgb(rgb.Red, rgb.Green, rgb.Blue);
}

// One pixel a cell, i across and j down, with row 0 at the top. Magnifying is left to Zoomed or to
// the painter.
QImage SliceImage(const TSliceGrid& grid, int row, int k)
{
    const int n = grid.GridSize();
    QImage image(n, n, QImage::Format_RGB32);
    for (int j = 0; j < n; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i < n; ++i)
            line[i] = FileValueColour(CellValueOf(grid, row, i, j, k).Value);
    }
    return image;
}

TSliceLayout LayoutSliceMap(int gridSize, int zoom, const QFont& font)
{
    const QFontMetrics metrics(font);
    TSliceLayout layout;
    layout.Font = font;
    // A negative grid size becomes 0 and a zoom below 1 becomes 1. The steps below build on these
    // values, and so should callers that read the layout back.
    layout.GridSize = std::max(gridSize, 0);
    layout.Zoom = std::max(zoom, 1);
    layout.TickStep = TickStepFor(layout.Zoom, metrics);
    const int side = layout.GridSize * layout.Zoom;
    // The title's room is measured for the largest grid and its last slice, not for the slice
    // shown. The layout therefore depends on grid size, zoom and font alone, and the map does not
    // shift when another slice or row is chosen.
    const int longestTitle = metrics.horizontalAdvance(Title(RowXYZ, MaxGridSize - 1, MaxGridSize));
    layout.Title = QRect(Margin, Margin, longestTitle, metrics.height());
    const int left = Margin + metrics.horizontalAdvance(QStringLiteral("j ↓ ")) + JLabelGap(metrics);
    const int top = layout.Title.bottom() + 1 + Gap + metrics.height() + TickLength + 1;
    layout.Block = QRect(left, top, side, side);

    // The axis names beyond the last tick labels, which may reach past the
    // block's edge.
    const int lastTick = LastTick(layout.GridSize, layout.TickStep);
    const QRect lastI = ITickLabel(layout.Block, lastTick, layout.Zoom, metrics);
    const QRect lastJ = JTickLabel(layout.Block, lastTick, layout.Zoom, metrics);
    const QString iName = QStringLiteral("i →"), jName = QStringLiteral("j ↓");
    layout.IName = QRect(std::max(layout.Block.right(), lastI.right()) + 1 + Gap, lastI.top(),
                         metrics.horizontalAdvance(iName), metrics.height());
    const int jWidth = metrics.horizontalAdvance(jName);
    layout.JName = QRect(lastJ.right() + 1 - jWidth, std::max(layout.Block.bottom() + Gap, lastJ.bottom() + 1 + Gap / 2),
                         jWidth, metrics.height());

    // The map ends where the view's colour bar begins.
    const int mapRight = layout.IName.right() + 1 + BarGap - Gap;
    const int height = layout.JName.bottom() + 2 + Margin;
    layout.Size = QSize(std::max(mapRight, layout.Title.right() + 1 + Margin), height);
    // Numbers of points may reach beyond the block to the right and below, but not above or left
    // of it, where the ticks and their numbers are. The area ends Gap pixels before mapRight, and
    // LayoutSlice adds that gap again to place its bar.
    layout.MarkerArea = QRect(layout.Block.left(), layout.Block.top(), mapRight - Gap - layout.Block.left(),
                              height - Margin - layout.Block.top());
    return layout;
}

// Starts from the map's layout and widens it for the bar. The bar's left edge is taken from
// MarkerArea, so the two must change together.
TSliceLayout LayoutSlice(int gridSize, int zoom, const QFont& font)
{
    TSliceLayout layout = LayoutSliceMap(gridSize, zoom, font);
    const QFontMetrics metrics(font);
    const int barLeft = layout.MarkerArea.right() + 1 + Gap;
    // The bar is at least 200 pixels high. For a small map, such as 10 cells at zoom 5, it is the
    // bar and not the map that sets the picture's height.
    layout.Bar = QRect(barLeft, layout.Block.top(), BarWidth, std::max(layout.Block.height(), BarMinHeight));
    // The labels' box reaches half a line past both ends of the bar, because the end labels are
    // centred on its ends.
    layout.BarLabels = QRect(layout.Bar.right() + 1, layout.Bar.top() - metrics.height() / 2 - 1,
                             ColourBarLabelRoom(font, Qt::Vertical), layout.Bar.height() + metrics.height() + 2);
    const int width = std::max(layout.BarLabels.right(), layout.Title.right()) + 1 + Margin;
    const int height = std::max(layout.JName.bottom() + 2, layout.Bar.bottom() + metrics.height() / 2 + 1) + Margin;
    layout.Size = QSize(width, height);
    // The bar may have made the picture higher, so the area is stretched down to the new margin;
    // setBottom leaves its top where it is.
    layout.MarkerArea.setBottom(height - Margin - 1);
    return layout;
}

// Fits the bar into a box `height` pixels high. Size is what the box would like, MinHeight what it
// needs for the shortest bar whose labels stay apart. In a box lower than MinHeight the bar keeps
// its least length and its top margin, and runs over at the bottom.
TBarLayout LayoutColourBar(const TSliceLayout& map, int height)
{
    const QFontMetrics metrics(map.Font);
    // Room for the first and the last label's outer halves, as in the view.
    const int above = Margin + metrics.height() / 2 + 1;
    const int below = metrics.height() / 2 + 1 + Margin;
    const int wanted = std::max(map.Block.height(), BarMinHeight);
    // Ticks a line apart: no label overlaps the next.
    const int least = int(ColourBarTicks().size() - 1) * metrics.height() + 1;
    // std::clamp needs its lower bound not above its upper one, and a large font can make `least`
    // exceed `wanted`; hence the max.
    const int length = std::clamp(height - map.Block.top() - below, least, std::max(wanted, least));
    TBarLayout bar;
    bar.Size = QSize(Gap + BarWidth + ColourBarLabelRoom(map.Font, Qt::Vertical) + Margin,
                     map.Block.top() + wanted + below);
    bar.MinHeight = above + least + below;
    // Level with the block where the box has room, higher up where it is short.
    const int top = std::max(above, std::min(map.Block.top(), height - below - length));
    bar.Bar = QRect(Gap, top, BarWidth, length);
    return bar;
}

std::vector<TViewText> TickLabels(const TSliceLayout& layout, const QFont& font)
{
    const QFontMetrics metrics(font);
    std::vector<TViewText> labels;
    for (int n = 0; n < layout.GridSize; n += layout.TickStep) {
        labels.push_back({ITickLabel(layout.Block, n, layout.Zoom, metrics), QString::number(n)});
        labels.push_back({JTickLabel(layout.Block, n, layout.Zoom, metrics), QString::number(n)});
    }
    return labels;
}

// Places the numbers one by one in the order of the points, each at its best place still free. An
// earlier point therefore keeps its place whatever follows, while a later one has to give way.
std::vector<TViewText> MarkerLabels(const TSliceLayout& layout, const std::vector<TReferencePoint>& points,
                                    int slice, const QFont& font)
{
    const QFontMetrics metrics(font);
    const double radius = MarkerRadius(layout.Zoom);
    // The markers' rings, pen included: a number hides none where there is room.
    std::vector<QRect> rings;
    for (const TReferencePoint& point : points) {
        if (Marked(layout, point, slice)) {
            const QPointF centre = MarkerCentre(layout, point);
            const double reach = radius + MarkerPen / 2;
            // Rounded outwards to whole pixels, so that a ring's partly covered edge counts as
            // taken.
            rings.push_back(QRectF(centre - QPointF(reach, reach), centre + QPointF(reach, reach)).toAlignedRect());
        }
    }
    std::vector<TViewText> labels;
    for (const TReferencePoint& point : points) {
        if (!Marked(layout, point, slice))
            continue;
        const QString number = QString::number(point.Number);
        // Four pixels wider than the digits: centred, they keep two pixels of white on either
        // side.
        const QSize size(metrics.horizontalAdvance(number) + 4, metrics.height());
        const std::vector<QRect> places = LabelPlaces(MarkerCentre(layout, point), radius, size);
        const auto free = [&](const QRect& box) {
            return std::none_of(labels.begin(), labels.end(),
                                [&](const TViewText& other) { return other.Box.intersects(box); }) &&
                   std::none_of(rings.begin(), rings.end(), [&](const QRect& ring) { return ring.intersects(box); });
        };
        // Moved into the area a place stays beside its marker: a point on the
        // top edge has its number right of it rather than over the ticks.
        QRect chosen = MovedInto(places.front(), layout.MarkerArea);
        for (const QRect& place : places) {
            if (const QRect box = MovedInto(place, layout.MarkerArea); free(box)) {
                chosen = box;
                break;
            }
        }
        labels.push_back({chosen, number});
    }
    return labels;
}

// Lists the texts and boxes that DrawFrame and DrawMarkers paint, from the same layout and font. A
// text added to either has to be added here as well. The colour bar's labels are not among them.
std::vector<TViewText> SliceViewTexts(const TSliceLayout& layout, const TResultFolder& folder,
                                      const TSliceChoice& choice)
{
    const QFont& font = layout.Font;
    std::vector<TViewText> texts{{layout.Title, Title(choice.Row, choice.Slice, layout.GridSize)},
                                 {layout.IName, QStringLiteral("i →")},
                                 {layout.JName, QStringLiteral("j ↓")}};
    const std::vector<TViewText> ticks = TickLabels(layout, font);
    const std::vector<TViewText> points = MarkerLabels(layout, folder.Points, choice.Slice, font);
    texts.insert(texts.end(), ticks.begin(), ticks.end());
    texts.insert(texts.end(), points.begin(), points.end());
    return texts;
}

// The largest whole zoom that keeps the cells within 500 pixels: 5 for a grid of 100. A grid of
// 600 would give 0 and is raised to 1.
int DefaultZoom(int gridSize) { return std::clamp(FitPixels / std::max(gridSize, 1), 1, MaxViewerZoom); }

// Tries each zoom from the default down, because margins and tick step do not grow in proportion
// to it and the size cannot simply be divided. It measures the map without the bar, so the caller
// has to take the bar's width off `room`. Zoom 1 is returned even when it does not fit.
int FitZoom(int gridSize, QSize room, const QFont& font)
{
    for (int zoom = DefaultZoom(gridSize); zoom > 1; --zoom) {
        const QSize size = LayoutSliceMap(gridSize, zoom, font).Size;
        if (size.width() <= room.width() && size.height() <= room.height())
            return zoom;
    }
    return 1;
}

QFont SliceViewFont()
{
    QFont font = SmallSansFont();
    // Set in pixels rather than points, so the text's size in the picture does not follow the
    // screen's resolution.
    font.setPixelSize(12);
    return font;
}

// The layout must have been made for choice.Zoom: the cells are magnified by that and drawn at
// their own size, while the ticks and marks go by layout.Zoom.
void DrawSliceView(QPainter& painter, const TSliceLayout& layout, const TResultFolder& folder,
                   const TSliceChoice& choice, std::optional<QPoint> marked)
{
    DrawFrame(painter, layout, choice);
    painter.drawImage(layout.Block.topLeft(),
                      Zoomed(SliceImage(folder.Slices.Grid, choice.Row, choice.Slice), choice.Zoom));
    DrawMarks(painter, layout, folder.Points, choice.Slice, marked);
    DrawColourBar(painter, layout.Bar, Qt::Vertical, layout.Font, Qt::black);
}

// `cells` is an image as SliceImage makes it, one pixel a cell. The painter stretches it to the
// block, so the caller can keep it and repaint without going through the grid again.
void DrawSliceMap(QPainter& painter, const TSliceLayout& layout, const QImage& cells,
                  const std::vector<TReferencePoint>& points, const TSliceChoice& choice,
                  std::optional<QPoint> marked)
{
    DrawFrame(painter, layout, choice);
    // Magnified without blending, so that every device pixel of a cell has
    // the cell's colour.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(layout.Block), cells);
    DrawMarks(painter, layout, points, choice.Slice, marked);
}

void DrawSideColourBar(QPainter& painter, const TBarLayout& bar, const TSliceLayout& map)
{
    DrawColourBar(painter, bar.Bar, Qt::Vertical, map.Font, Qt::black);
}

QImage RenderSliceView(const TResultFolder& folder, const TSliceChoice& choice)
{
    const TSliceLayout layout = LayoutSlice(folder.Slices.Grid.GridSize(), choice.Zoom, SliceViewFont());
    QImage image(layout.Size, QImage::Format_RGB32);
    // A new QImage holds arbitrary pixels, and the drawing below covers only parts of it.
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawSliceView(painter, layout, folder, choice);
    return image;
}

// Undoes the layout's arithmetic: in a block 500 wide with 100 cells the zoom is 5, and a point 12
// pixels in is in cell 2.
std::optional<QPoint> CellAt(const TSliceLayout& layout, int gridSize, QPoint point)
{
    if (!layout.Block.contains(point) || layout.Block.width() <= 0)
        return std::nullopt;
    const int zoom = layout.Block.width() / std::max(gridSize, 1);
    const QPoint cell((point.x() - layout.Block.left()) / zoom, (point.y() - layout.Block.top()) / zoom);
    // Rejects an index past the grid, which comes up when the block's width is no multiple of
    // gridSize: with 500 pixels and 30 cells the zoom is 16, and pixel 490 would give cell 30.
    // With an empty grid nothing passes.
    if (cell.x() >= gridSize || cell.y() >= gridSize)
        return std::nullopt;
    return cell;
}

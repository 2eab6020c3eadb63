/*
 * Composes a report picture around the tiles of a map picture. Every drawing step takes its place
 * from the same few layout functions, so tiles, labels, colour bar and legend stay aligned when a
 * constant changes. AnnotatedPicture first copies the enlarged tile pixels straight into the
 * image, then opens a painter on it for the hatching, frames and text. BeyondGrid decides for
 * copying, hatching and column labels alike which columns hold no values of this run.
 */
#include "render/annotated_picture.h"

#include "output/map_picture.h"
#include "output/shortest_number.h"
#include "render/colour_bar.h"
#include "render/picture_font.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

constexpr int Margin = 16;
constexpr int HeaderHeight = 48;
constexpr int ColumnLabelHeight = 22;
constexpr int RowNameWidth = 104;
constexpr int TileArea = MaxGridSize;  // a tile's room inside its cell
constexpr int BarGap = 28;
constexpr int BarWidth = 16;
constexpr int LegendHeight = 64;
constexpr int ArrowLength = 34;
const QColor TextColour(Qt::black);
const QColor BeyondGridColour(128, 128, 128);
const QColor FrameColour(190, 190, 190);
// Columns beyond the grid: no colour of the ramp, so that nobody reads an
// earlier run's values or the zero of a fresh run (red, the best colour) as
// this run's.
const QColor BeyondGridFill(232, 232, 232);
const QColor BeyondGridHatch(170, 170, 170);
constexpr int HatchSpacing = 8;

QFont HeaderFont()
{
    QFont font = SmallSansFont(true);
    font.setPixelSize(15);
    return font;
}

int GridLeft() { return Margin + RowNameWidth; }
int GridTop() { return Margin + HeaderHeight + ColumnLabelHeight; }
// The last row needs no gap below it, so the cell's surplus over the tile is taken off once.
// BarLeft does the same for the last column.
int GridHeight() { return PictureRowCount * MapCellSize - (MapCellSize - TileArea); }
int BarLeft() { return GridLeft() + MapColumns * MapCellSize - (MapCellSize - TileArea) + BarGap; }

QSize PictureSize()
{
    // The width depends on the measured tick labels, so it can differ from one font to another;
    // the height is fixed by the constants.
    const int width = BarLeft() + BarWidth + ColourBarLabelRoom(SmallSansFont(), Qt::Vertical) + Margin;
    const int height = GridTop() + GridHeight() + LegendHeight + Margin;
    return {width, height};
}

std::string Counted(long long count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void DrawHeader(QPainter& painter, const TWorkState& state, const std::string& title, int width)
{
    painter.setPen(TextColour);
    painter.setFont(HeaderFont());
    const QString shownTitle = title.empty() ? QStringLiteral("(untitled input)") : QString::fromStdString(title);
    const QRect titleBox(Margin, Margin, width - 2 * Margin, 20);
    // A title too long for the line is cut with an ellipsis at the right, so it cannot run past
    // the margin.
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(HeaderFont()).elidedText(shownTitle, Qt::ElideRight, titleBox.width()));
    painter.setFont(SmallSansFont());
    const std::string facts = "grid size " + std::to_string(state.GridSize) + ", error scale " +
                              ShortestNumberText(state.ErrorScale) + ", " +
                              Counted(state.RefCount, "reference point", "reference points");
    painter.drawText(QRect(Margin, Margin + 24, width - 2 * Margin, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(facts));
}

// Slices are counted from 0, so a grid of N points has slices 0 to N - 1 and slice N is already
// beyond. With a size of 0 even the first column is beyond.
bool BeyondGrid(const TWorkState& state, int column) { return MapSliceStep * column >= state.GridSize; }

void DrawColumnLabels(QPainter& painter, const TWorkState& state)
{
    painter.setFont(SmallSansFont());
    for (int column = 0; column < MapColumns; ++column) {
        const bool beyond = BeyondGrid(state, column);
        painter.setPen(beyond ? BeyondGridColour : TextColour);
        // The asterisk refers to the footnote that DrawLegend writes when at least one column is
        // beyond the grid.
        const QString label = QStringLiteral("k = %1%2").arg(MapSliceStep * column).arg(beyond ? " *" : "");
        painter.drawText(QRect(GridLeft() + MapCellSize * column, GridTop() - ColumnLabelHeight, TileArea,
                               ColumnLabelHeight - 4),
                         Qt::AlignHCenter | Qt::AlignBottom, label);
    }
}

void DrawRowNames(QPainter& painter)
{
    painter.setPen(TextColour);
    painter.setFont(SmallSansFont(true));
    for (int row = 0; row < PictureRowCount; ++row)
        painter.drawText(QRect(Margin, GridTop() + MapCellSize * row, RowNameWidth - 12, TileArea),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, QString::fromUtf8(MapRowInfo(row).Name));
}

// Each tile pixel of the map picture becomes a zoom x zoom square; the
// columns beyond the grid are not copied.
void CopyTiles(QImage& picture, const QImage& maps, const TWorkState& state)
{
    const int gridSize = state.GridSize;
    const int zoom = AnnotatedTileZoom(gridSize);
    for (int row = 0; row < PictureRowCount; ++row) {
        for (int column = 0; column < MapColumns; ++column) {
            if (BeyondGrid(state, column))
                continue;
            // The rectangle's side is grid size times zoom, so x / zoom and y / zoom stay below
            // the grid size and never read a neighbouring cell of the map picture. At zoom 3, the
            // target columns 0, 1 and 2 all read source column 0, and 3 to 5 read column 1.
            const QRect tile = AnnotatedTileRect(row, column, gridSize);
            for (int x = 0; x < tile.width(); ++x)
                for (int y = 0; y < tile.height(); ++y)
                    picture.setPixel(tile.left() + x, tile.top() + y,
                                     maps.pixel(MapCellSize * column + x / zoom, MapCellSize * row + y / zoom));
        }
    }
}

// Grey, hatched and named, where a column's slice lies beyond the grid.
void DrawBeyondGridTiles(QPainter& painter, const TWorkState& state)
{
    painter.setFont(SmallSansFont());
    const QString text = QStringLiteral("beyond grid %1").arg(state.GridSize);
    for (int column = 0; column < MapColumns; ++column) {
        if (!BeyondGrid(state, column))
            continue;
        for (int row = 0; row < PictureRowCount; ++row) {
            const QRect tile = AnnotatedTileRect(row, column, state.GridSize);
            // A grid size of 0 or less gives tiles without area, which have nothing to hatch.
            if (tile.isEmpty())
                continue;
            painter.fillRect(tile, BeyondGridFill);
            // The clip set below holds for this tile only; without the restore at the end, the
            // next tile would be clipped away.
            painter.save();
            painter.setClipRect(tile);
            painter.setPen(BeyondGridHatch);
            // Each line rises at 45 degrees from the tile's bottom edge to its top. Starting a
            // full height to the left fills the upper left corner too, and the clip cuts off what
            // sticks out. For a 100-pixel tile the offsets run from -100 to 92 in steps of 8.
            for (int offset = -tile.height(); offset < tile.width(); offset += HatchSpacing)
                painter.drawLine(tile.left() + offset, tile.bottom(), tile.left() + offset + tile.height(), tile.top());
            // The text's own box, slightly widened, is painted over with the plain fill so that no
            // hatch line crosses the letters.
            const QRect label = painter.boundingRect(tile, Qt::AlignCenter | Qt::TextWordWrap, text).adjusted(-3, -1, 3, 1);
            painter.fillRect(label, BeyondGridFill);
            painter.setPen(TextColour);
            painter.drawText(tile, Qt::AlignCenter | Qt::TextWordWrap, text);
            painter.restore();
        }
    }
}

// A thin frame just outside each tile, so that a white or pale tile shows
// where it ends.
void DrawFrames(QPainter& painter, int gridSize)
{
    painter.setPen(FrameColour);
    for (int row = 0; row < PictureRowCount; ++row)
        for (int column = 0; column < MapColumns; ++column)
            if (const QRect tile = AnnotatedTileRect(row, column, gridSize); !tile.isEmpty())
                painter.drawRect(tile.adjusted(-1, -1, 0, 0));
}

// The two points must differ and share an x or a y: the length divides below, and a slanted arrow
// would lose its direction in the whole-number division.
void DrawArrow(QPainter& painter, QPoint from, QPoint to)
{
    painter.drawLine(from, to);
    const QPoint along = to - from;
    const int length = std::max(std::abs(along.x()), std::abs(along.y()));
    // From (0, 0) to (34, 0) the unit is (1, 0) and the side (0, 1), which makes the head the
    // triangle (34, 0), (28, 3), (28, -3).
    const QPoint unit(along.x() / length, along.y() / length);  // arrows run along an axis
    const QPoint side(-unit.y(), unit.x());
    painter.setBrush(painter.pen().color());
    painter.drawPolygon(QPolygon({to, to - unit * 6 + side * 3, to - unit * 6 - side * 3}));
    // Put back so that shapes drawn later with this painter are not filled.
    painter.setBrush(Qt::NoBrush);
}

void DrawLegend(QPainter& painter, const TWorkState& state)
{
    // The legend hangs below the last row of tiles; what is drawn from here down has to fit in
    // LegendHeight, which PictureSize reserves.
    const int top = GridTop() + GridHeight() + 18;
    const QPoint corner(GridLeft(), top);
    painter.setPen(TextColour);
    painter.setFont(SmallSansFont(true));
    DrawArrow(painter, corner, corner + QPoint(ArrowLength, 0));
    DrawArrow(painter, corner, corner + QPoint(0, ArrowLength));
    painter.drawText(corner + QPoint(ArrowLength + 4, 4), QStringLiteral("i"));
    painter.drawText(corner + QPoint(-3, ArrowLength + 13), QStringLiteral("j"));
    painter.setFont(SmallSansFont());
    const int textLeft = GridLeft() + ArrowLength + 24;
    painter.drawText(QPoint(textLeft, top + 8),
                     QStringLiteral("In every tile i runs to the right and j downward, both from 0; "
                                    "each column shows the slice k above it. Red is a small error, blue 0.5 or more."));
    // Rounds the division up to find the first column for which BeyondGrid holds. If the step were
    // 10, a grid of 25 would give (25 + 9) / 10 = 3, the column of slice 30. Negative sizes count
    // as 0, so the note then appears from column 0 on.
    const int firstBeyond = (std::max(state.GridSize, 0) + MapSliceStep - 1) / MapSliceStep;
    if (firstBeyond < MapColumns)
        painter.drawText(QPoint(textLeft, top + 26),
                         QStringLiteral("* beyond the grid of %1 points per axis: this run has no such slice, so "
                                        "these columns are hatched grey and hold no values.")
                             .arg(state.GridSize));
}

void DrawScale(QPainter& painter)
{
    painter.setPen(TextColour);
    painter.setFont(SmallSansFont());
    // The caption is wider than the bar, so its box starts 20 pixels to the left, inside the gap
    // of BarGap pixels after the last tile.
    painter.drawText(QRect(BarLeft() - 20, GridTop() - ColumnLabelHeight, BarWidth + 60, ColumnLabelHeight - 4),
                     Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("value"));
    DrawColourBar(painter, QRect(BarLeft(), GridTop(), BarWidth, GridHeight()), Qt::Vertical, SmallSansFont(),
                  TextColour);
}

}  // namespace

int AnnotatedTileZoom(int gridSize)
{
    const int n = std::clamp(gridSize, 0, MaxGridSize);
    // The division drops the remainder, so a tile may stay smaller than its area: 30 points give
    // zoom 3 and 90 pixels, 60 points give zoom 1 and 60 pixels. An empty grid gets 1, which
    // avoids dividing by zero.
    return n > 0 ? TileArea / n : 1;
}

QRect AnnotatedTileRect(int row, int column, int gridSize)
{
    // Sizes outside 0 to MaxGridSize are clamped just as in the zoom, so a tile cannot outgrow its
    // cell; for 0 or less the rectangle is empty and callers skip it.
    const int side = std::clamp(gridSize, 0, MaxGridSize) * AnnotatedTileZoom(gridSize);
    return {GridLeft() + MapCellSize * column, GridTop() + MapCellSize * row, side, side};
}

QImage AnnotatedPicture(const QImage& maps, const TWorkState& state, const std::string& title)
{
    QImage picture(PictureSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A null map picture leaves the tiles white while everything around them is still drawn. The
    // conversion gives both images the same pixel format before colours are copied.
    if (!maps.isNull())
        CopyTiles(picture, maps.convertToFormat(QImage::Format_RGB32), state);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawBeyondGridTiles(painter, state);
    DrawFrames(painter, state.GridSize);
    DrawHeader(painter, state, title, picture.width());
    DrawColumnLabels(painter, state);
    DrawRowNames(painter);
    DrawScale(painter);
    DrawLegend(painter, state);
    return picture;
}

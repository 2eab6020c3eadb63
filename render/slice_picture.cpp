#include "render/slice_picture.h"

#include "core/work_state.h"
#include "output/map_picture.h"
#include "render/colour_bar.h"
#include "app/command_line.h"
#include "render/map_readout.h"
#include "render/picture_font.h"

#include <QFontMetrics>

#include <algorithm>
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

QString Text(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

QString Title(int row, int k, int gridSize)
{
    return QStringLiteral("%1, slice %2 of grid %3").arg(RowTitle(row)).arg(k).arg(gridSize);
}

// Every cell magnified to zoom x zoom pixels, nothing blended.
QImage Zoomed(const QImage& cells, int zoom)
{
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
    const int room = std::max(metrics.horizontalAdvance(QStringLiteral("100")) + 6, metrics.height() + 2);
    for (int step : {1, 2, 5, 10, 20, 25, 50})
        if (step * zoom >= room)
            return step;
    return 100;
}

int CellCentre(int start, int index, int zoom) { return start + index * zoom + zoom / 2; }

void DrawAxes(QPainter& painter, const TSliceLayout& layout, int gridSize, int zoom)
{
    const QFontMetrics metrics(painter.font());
    const QRect& block = layout.Block;
    for (int n = 0; n < gridSize; n += layout.TickStep) {
        const QString label = QString::number(n);
        const int x = CellCentre(block.left(), n, zoom);
        painter.drawLine(x, block.top() - TickLength, x, block.top() - 1);
        painter.drawText(QRect(x - 20, block.top() - TickLength - 1 - metrics.height(), 40, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignBottom, label);
        const int y = CellCentre(block.top(), n, zoom);
        painter.drawLine(block.left() - TickLength, y, block.left() - 1, y);
        painter.drawText(QRect(Margin, y - metrics.height() / 2, block.left() - TickLength - 2 - Margin,
                               metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
    // The axis names where their indices grow: i to the right, j downward.
    painter.drawText(QRect(block.right() + Gap, block.top() - TickLength - 1 - metrics.height(), 40,
                           metrics.height()),
                     Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("i →"));
    painter.drawText(QRect(Margin, block.bottom() + Gap, block.left() - TickLength - 2 - Margin, metrics.height()),
                     Qt::AlignRight | Qt::AlignTop, QStringLiteral("j ↓"));
}

void DrawMarkers(QPainter& painter, const TSliceLayout& layout, const TResultFolder& folder,
                 const TSliceChoice& choice)
{
    if (choice.Zoom < MarkerZoom)
        return;
    const QFontMetrics metrics(painter.font());
    const QRect& block = layout.Block;
    const double radius = std::max(3.0, choice.Zoom / 2.0 - 1);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const TReferencePoint& point : folder.Points) {
        const QPointF centre(block.left() + (point.X + 0.5) * choice.Zoom, block.top() + (point.Y + 0.5) * choice.Zoom);
        if (!OnSlice(point, choice.Slice) || !QRectF(block).contains(centre))
            continue;
        painter.setPen(QPen(Qt::black, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(centre, radius, radius);
        const QString number = QString::number(point.Number);
        const QRectF label(centre.x() + radius + 2, centre.y() - radius - metrics.height(),
                           metrics.horizontalAdvance(number) + 4, metrics.height());
        painter.fillRect(label, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(label, Qt::AlignCenter, number);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void DrawMarkedCell(QPainter& painter, const TSliceLayout& layout, int zoom, QPoint cell)
{
    if (zoom < MarkerZoom)
        return;
    const QRect square(layout.Block.left() + cell.x() * zoom, layout.Block.top() + cell.y() * zoom, zoom, zoom);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawRect(square.adjusted(-1, -1, 0, 0));
    painter.setPen(Qt::white);
    painter.drawRect(square.adjusted(0, 0, -1, -1));
}

}  // namespace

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

TSliceLayout LayoutSlice(int gridSize, int zoom, const QFont& font)
{
    const QFontMetrics metrics(font);
    TSliceLayout layout;
    layout.TickStep = TickStepFor(zoom, metrics);
    const int side = gridSize * zoom;
    const int longestTitle = metrics.horizontalAdvance(Title(RowXYZ, MaxGridSize - 1, MaxGridSize));
    layout.Title = QRect(Margin, Margin, longestTitle, metrics.height());
    const int left = Margin + metrics.horizontalAdvance(QStringLiteral("j ↓ ")) + TickLength + 2;
    const int top = layout.Title.bottom() + 1 + Gap + metrics.height() + TickLength + 1;
    layout.Block = QRect(left, top, side, side);
    const int barLeft = layout.Block.left() + side + BarGap + metrics.horizontalAdvance(QStringLiteral("i →"));
    layout.Bar = QRect(barLeft, top, BarWidth, std::max(side, BarMinHeight));
    const int width = std::max(layout.Bar.right() + 1 + ColourBarLabelRoom(font, Qt::Vertical),
                               layout.Title.right() + 1) + Margin;
    const int height = std::max(layout.Block.bottom() + Gap + metrics.height(),
                                layout.Bar.bottom() + metrics.height() / 2) + 1 + Margin;
    layout.Size = QSize(width, height);
    return layout;
}

int DefaultZoom(int gridSize) { return std::clamp(FitPixels / std::max(gridSize, 1), 1, MaxViewerZoom); }

QFont SliceViewFont()
{
    QFont font = SmallSansFont();
    font.setPixelSize(12);
    return font;
}

void DrawSliceView(QPainter& painter, const TSliceLayout& layout, const TResultFolder& folder,
                   const TSliceChoice& choice, std::optional<QPoint> marked)
{
    const TSliceGrid& grid = folder.Slices.Grid;
    const QFont font = SliceViewFont();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(layout.Title, Qt::AlignLeft | Qt::AlignVCenter, Title(choice.Row, choice.Slice, grid.GridSize()));
    DrawAxes(painter, layout, grid.GridSize(), choice.Zoom);
    painter.drawImage(layout.Block.topLeft(), Zoomed(SliceImage(grid, choice.Row, choice.Slice), choice.Zoom));
    DrawMarkers(painter, layout, folder, choice);
    if (marked)
        DrawMarkedCell(painter, layout, choice.Zoom, *marked);
    DrawColourBar(painter, layout.Bar, Qt::Vertical, font, Qt::black);
}

QImage RenderSliceView(const TResultFolder& folder, const TSliceChoice& choice)
{
    const TSliceLayout layout = LayoutSlice(folder.Slices.Grid.GridSize(), choice.Zoom, SliceViewFont());
    QImage image(layout.Size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawSliceView(painter, layout, folder, choice);
    return image;
}

std::optional<QPoint> CellAt(const TSliceLayout& layout, int gridSize, QPoint point)
{
    if (!layout.Block.contains(point) || layout.Block.width() <= 0)
        return std::nullopt;
    const int zoom = layout.Block.width() / std::max(gridSize, 1);
    const QPoint cell((point.x() - layout.Block.left()) / zoom, (point.y() - layout.Block.top()) / zoom);
    if (cell.x() >= gridSize || cell.y() >= gridSize)
        return std::nullopt;
    return cell;
}

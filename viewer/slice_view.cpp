/*
 * Show stores a slice's layout, cell image and marks and asks for a repaint; painting and the
 * search for the cell under a point then work from that stored state. Mouse events become cells,
 * handed to whichever callbacks are set. The colour bar stores just the map's layout and works out
 * its own from the current height at each use.
 */
#include "viewer/slice_view.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

QFont ScreenViewFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setPixelSize(widget.fontInfo().pixelSize());
    return font;
}

// Without tracking, Qt sends move events only while a button is held.
TSliceWidget::TSliceWidget(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void TSliceWidget::Show(const TResultFolder& folder, const TSliceChoice& choice, std::optional<QPoint> marked)
{
    layout_ = LayoutSliceMap(folder.Slices.Grid.GridSize(), choice.Zoom, ScreenViewFont(*this));
    cells_ = SliceImage(folder.Slices.Grid, choice.Row, choice.Slice);
    points_ = folder.Points;
    choice_ = choice;
    marked_ = marked;
    setFixedSize(layout_.Size);
    update();
    // Comes after layout_ is replaced, since the same cursor position may now lie over another
    // cell.
    if (cursor_ && CellHovered)
        CellHovered(HoveredCell());
}

std::optional<QPoint> TSliceWidget::HoveredCell() const
{
    if (!cursor_)
        return std::nullopt;
    // Mapped from the screen at each call, so a resting cursor gives the cell that scrolling
    // brought under it.
    return CellUnder(mapFromGlobal(*cursor_));
}

// Painted anew rather than from a picture drawn once, so that texts and
// lines are as sharp as the screen's pixels allow.
void TSliceWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (!cells_.isNull())
        DrawSliceMap(painter, layout_, cells_, points_, choice_, marked_);
}

std::optional<QPoint> TSliceWidget::CellUnder(QPoint point) const
{
    if (layout_.GridSize <= 0)
        return std::nullopt;
    return CellAt(layout_, layout_.GridSize, point);
}

void TSliceWidget::mouseMoveEvent(QMouseEvent* event)
{
    cursor_ = event->globalPosition().toPoint();
    if (CellHovered)
        CellHovered(CellUnder(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TSliceWidget::mousePressEvent(QMouseEvent* event)
{
    const std::optional<QPoint> cell = CellUnder(event->position().toPoint());
    if (cell && event->button() == Qt::LeftButton && CellClicked)
        CellClicked(*cell);
    QWidget::mousePressEvent(event);
}

void TSliceWidget::leaveEvent(QEvent* event)
{
    // Forgotten first, so that a later Show reports no cell for a cursor that has left.
    cursor_.reset();
    if (CellHovered)
        CellHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

TColourBarWidget::TColourBarWidget(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TColourBarWidget::Show(const TSliceLayout& map)
{
    map_ = map;
    const TBarLayout bar = LayoutColourBar(map_, height());
    setMinimumSize(bar.Size.width(), bar.MinHeight);
    // Tells the enclosing layout to ask for sizeHint again, as its answer depends on map_.
    updateGeometry();
    update();
}

QSize TColourBarWidget::sizeHint() const { return LayoutColourBar(map_, height()).Size; }

QRect TColourBarWidget::Bar() const { return LayoutColourBar(map_, height()).Bar; }

void TColourBarWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (map_.GridSize > 0)
        DrawSideColourBar(painter, LayoutColourBar(map_, height()), map_);
}

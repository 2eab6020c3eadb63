/*
 * Turns mouse, wheel and key events into calls of the callbacks its owner sets, and paints the
 * scene it was given. Painting and hit tests take the same frame from metres to pixels, so a click
 * lands on what is drawn. A press chooses the kind of drag, moves act on that kind, and the
 * release of the matching button ends it. The scene is not edited here: a dragged anchor moves on
 * screen once the owner hands a changed scene to SetScene.
 */
#include "plan_window/room_view.h"

#include "render/picture_font.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double WheelStep = 1.25;  // zoom per notch
constexpr double LeastZoom = 0.5, LargestZoom = 50;  // against the fitted frame

QFont ViewFont()
{
    QFont font = SmallSansFont();
    font.setPixelSize(12);
    return font;
}

}  // namespace

TRoomView::TRoomView(TViewSide side, QWidget* parent) : QWidget(parent), side_(side)
{
    // Without tracking, Qt sends moves only while a button is held, and Hovered would miss the
    // plain cursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(200, 140);
    setAccessibleName(ViewName(side));
}

void TRoomView::SetScene(TViewScene scene)
{
    scene_ = std::move(scene);
    update();
}

TViewFrame TRoomView::Frame() const
{
    if (moved_)
        return *moved_;
    // Fitted afresh from the widget's present size, so a view not yet zoomed or panned follows a
    // resize; a stored frame keeps its scale and origin.
    return FittedFrame(scene_.Room, QRectF(rect()));
}

void TRoomView::FitRoom()
{
    moved_.reset();
    update();
}

void TRoomView::ZoomAbout(QPointF pixel, double factor)
{
    const TViewFrame fitted = FittedFrame(scene_.Room, QRectF(rect()));
    TViewFrame frame = Frame();
    const QPointF metres = frame.ToMetres(pixel);
    // The limits hang on the fitted scale, not the present one, so repeated zooming cannot creep
    // past them: fitted at 40 pixels per metre, the scale stays within 20 and 2000.
    frame.Scale = std::clamp(frame.Scale * factor, fitted.Scale * LeastZoom, fitted.Scale * LargestZoom);
    // Solved so that the metres found above land on the same pixel at the new scale. The signs
    // differ because pixels count downwards and metres upwards.
    frame.Origin = {pixel.x() - metres.x() * frame.Scale, pixel.y() + metres.y() * frame.Scale};
    moved_ = frame;
    update();
}

void TRoomView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawView(painter, rect(), Frame(), scene_, ViewFont());
}

void TRoomView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->button() == Qt::MiddleButton) {
        drag_ = TDrag::Pan;
        lastPan_ = at;
        // Panning shifts a stored frame, so the fitted one is stored here if none was yet.
        moved_ = Frame();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() != Qt::LeftButton || drag_ != TDrag::None)
        return;
    const TViewFrame frame = Frame();
    const int anchor = dragAllowed_ ? MarkerAt(frame, scene_, at) : -1;
    if (anchor >= 0) {
        drag_ = TDrag::Anchor;
        dragAnchor_ = anchor;
        // Keeps the marker from jumping to the cursor: pressed 3 pixels right of its centre, the
        // offset is -3, and each move adds it back before turning pixels into metres.
        grab_ = frame.ToPixel(scene_.Anchors[std::size_t(anchor)].At) - at;
        setCursor(Qt::SizeAllCursor);
        if (DragStarted)
            DragStarted(anchor);
        return;
    }
    drag_ = TDrag::Crosshair;
    if (CrosshairMoved)
        CrosshairMoved(frame.ToMetres(at));
}

void TRoomView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const TViewFrame frame = Frame();
    switch (drag_) {
    case TDrag::Pan:
        moved_->Origin += at - lastPan_;
        lastPan_ = at;
        update();
        break;
    case TDrag::Anchor:
        if (Dragged)
            Dragged(dragAnchor_, frame.ToMetres(at + grab_), event->modifiers() & Qt::ShiftModifier);
        break;
    case TDrag::Crosshair:
        if (CrosshairMoved)
            CrosshairMoved(frame.ToMetres(at));
        break;
    case TDrag::None:
        break;
    }
    if (Hovered)
        Hovered(frame.ToMetres(at));
}

void TRoomView::mouseReleaseEvent(QMouseEvent* event)
{
    if (drag_ == TDrag::Pan && event->button() == Qt::MiddleButton) {
        drag_ = TDrag::None;
        unsetCursor();
    } else if (drag_ == TDrag::Anchor && event->button() == Qt::LeftButton) {
        EndAnchorDrag(false);
    } else if (drag_ == TDrag::Crosshair && event->button() == Qt::LeftButton) {
        drag_ = TDrag::None;
    }
}

void TRoomView::EndAnchorDrag(bool cancelled)
{
    // The number is copied and the state reset before the callback runs, so DragEnded finds the
    // view with no drag under way.
    const int anchor = dragAnchor_;
    drag_ = TDrag::None;
    dragAnchor_ = -1;
    unsetCursor();
    if (DragEnded)
        DragEnded(anchor, cancelled);
}

void TRoomView::wheelEvent(QWheelEvent* event)
{
    // Qt gives 120 for one notch of a common wheel; finer devices send less and zoom by a
    // fraction. Two notches give 1.25 squared, about 1.56.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        ZoomAbout(event->position(), std::pow(WheelStep, notches));
    event->accept();
}

void TRoomView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && drag_ == TDrag::Anchor) {
        // The left button is still down here; its later release finds no drag and does nothing.
        EndAnchorDrag(true);
        return;
    }
    if ((event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) && SliceStepped) {
        SliceStepped(event->key() == Qt::Key_PageUp ? 1 : -1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TRoomView::leaveEvent(QEvent* event)
{
    if (Hovered)
        Hovered(std::nullopt);
    QWidget::leaveEvent(event);
}

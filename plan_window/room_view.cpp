/*
 * Draws one side of a scene and turns mouse and keys into changes of its own frame or calls to its
 * hooks. While moved_ is empty, the frame is fitted to the widget at each use; zooming and panning
 * fill it and FitRoom empties it. The view does not alter scene_ by itself: crosshair, anchor and
 * slice moves are only reported, and show once SetScene brings a new scene. Between press and
 * release, drag_ decides what a mouse move means.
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

constexpr double WheelStep = 1.25;  // zoom per notch, and per + or -
constexpr double LeastZoom = 0.5, LargestZoom = 50;  // against the fitted frame
constexpr double PanShare = 0.1;  // of the view's width or height, per Shift+arrow
constexpr double SightMargin = 16;  // pixels the crosshair keeps from the edges as it moves
constexpr double FocusFrameWidth = 3;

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
    // rest.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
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
    return FittedFrame();
}

// The :: reaches the free function; the bare name would find this method, which takes no
// arguments.
TViewFrame TRoomView::FittedFrame() const { return ::FittedFrame(scene_, QRectF(rect())); }

void TRoomView::FitRoom()
{
    moved_.reset();
    update();
}

void TRoomView::ZoomAbout(QPointF pixel, double factor)
{
    const TViewFrame fitted = FittedFrame();
    TViewFrame frame = Frame();
    const QPointF metres = frame.ToMetres(pixel);
    // The limits follow the fitted scale, so they change with the widget's size. Origin is worked
    // out from the clamped scale, so zooming on at a limit does not shift the picture.
    frame.Scale = std::clamp(frame.Scale * factor, fitted.Scale * LeastZoom, fitted.Scale * LargestZoom);
    // Keeps the same point of the room under the pixel; metres grow upwards and pixels downwards,
    // hence the plus. With metres (5, 10) under pixel (200, 100) and a new scale of 25, Origin
    // becomes (75, 350).
    frame.Origin = {pixel.x() - metres.x() * frame.Scale, pixel.y() + metres.y() * frame.Scale};
    moved_ = frame;
    update();
}

void TRoomView::Pan(QPointF pixels)
{
    moved_ = Frame();
    moved_->Origin += pixels;
    update();
}

void TRoomView::KeepInSight(QPointF metres)
{
    if (!moved_)
        return;  // the fitted frame shows the whole room
    const QRectF inside = QRectF(rect()).adjusted(SightMargin, SightMargin, -SightMargin, -SightMargin);
    // A view too small for both margins has no inside, and std::clamp needs its low bound not
    // above its high one.
    if (!inside.isValid())
        return;
    const QPointF at = moved_->ToPixel(metres);
    // In a view 400 wide the inside runs from 16 to 384: a crosshair at 390 is clamped to 384 and
    // the frame pans by -6.
    const QPointF within(std::clamp(at.x(), inside.left(), inside.right()),
                         std::clamp(at.y(), inside.top(), inside.bottom()));
    if (within != at)
        Pan(within - at);
}

void TRoomView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawView(painter, rect(), Frame(), scene_, ViewFont());
    if (!hasFocus())
        return;
    // Which view the keys go to; the white line inside keeps the frame
    // apart from a blue map zoomed up to the edge.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    const double half = FocusFrameWidth / 2;
    painter.setPen(QPen(palette().color(QPalette::Highlight), FocusFrameWidth));
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    painter.setPen(QPen(palette().color(QPalette::Base), 1));
    painter.drawRect(QRectF(rect()).adjusted(FocusFrameWidth + 0.5, FocusFrameWidth + 0.5, -FocusFrameWidth - 0.5,
                                             -FocusFrameWidth - 0.5));
}

void TRoomView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->button() == Qt::MiddleButton) {
        drag_ = TDrag::Pan;
        lastPan_ = at;
        // The pan shifts moved_ in place, so it starts from the frame now shown, fitted or not.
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
        // Keeps the anchor from jumping to the pointer: pressed at (103, 50) on a marker at (100,
        // 52), grab_ is (-3, 2), and a move to (113, 50) reports the place of pixel (110, 52).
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

// The drag is cleared before the hook runs, so a hook that calls back finds none under way. The
// view restores nothing itself; `cancelled` is true from Escape and false from a release.
void TRoomView::EndAnchorDrag(bool cancelled)
{
    const int anchor = dragAnchor_;
    drag_ = TDrag::None;
    dragAnchor_ = -1;
    unsetCursor();
    if (DragEnded)
        DragEnded(anchor, cancelled);
}

void TRoomView::wheelEvent(QWheelEvent* event)
{
    // As a power, partial notches add up: two events of 60 zoom by 1.25 together, and -120 gives
    // 0.8, which undoes one notch.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        ZoomAbout(event->position(), std::pow(WheelStep, notches));
    event->accept();
}

bool TRoomView::event(QEvent* event)
{
    // Escape puts a dragged anchor back, before any action of the window
    // that has the key.
    if (event->type() == QEvent::ShortcutOverride && drag_ == TDrag::Anchor &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TRoomView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && drag_ == TDrag::Anchor) {
        EndAnchorDrag(true);
        return;
    }
    if ((event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) && SliceStepped) {
        SliceStepped(event->key() == Qt::Key_PageUp ? 1 : -1);
        return;
    }
    if (ArrowKey(*event) || ZoomKey(*event))
        return;
    QWidget::keyPressEvent(event);
}

bool TRoomView::ArrowKey(const QKeyEvent& event)
{
    QPoint step;  // across, up
    switch (event.key()) {
    case Qt::Key_Left: step = {-1, 0}; break;
    case Qt::Key_Right: step = {1, 0}; break;
    case Qt::Key_Up: step = {0, 1}; break;
    case Qt::Key_Down: step = {0, -1}; break;
    default: return false;
    }
    // Arrows on the keypad carry KeypadModifier, which would fail the comparisons below.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ShiftModifier) {
        // Shows more of what lies that way, as a scroll bar would.
        Pan({-step.x() * width() * PanShare, step.y() * height() * PanShare});
        return true;
    }
    if (modifiers != Qt::NoModifier || !CrosshairStepped)
        return false;
    // The hook must have set the new scene before it returns: KeepInSight reads the crosshair from
    // scene_ right after.
    CrosshairStepped(step.x(), step.y());
    KeepInSight(scene_.Crosshair);
    return true;
}

// + (or =) and - zoom about the crosshair, or the middle where it is out
// of sight; 0 fits. Ctrl with them is the habit of browsers.
bool TRoomView::ZoomKey(const QKeyEvent& event)
{
    // Shift is ignored because many keyboards need it to type +.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier)
        return false;
    double factor = 1;
    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: factor = WheelStep; break;
    case Qt::Key_Minus: factor = 1 / WheelStep; break;
    case Qt::Key_0: FitRoom(); return true;
    default: return false;
    }
    const QPointF crosshair = Frame().ToPixel(scene_.Crosshair);
    ZoomAbout(QRectF(rect()).contains(crosshair) ? crosshair : QRectF(rect()).center(), factor);
    return true;
}

void TRoomView::leaveEvent(QEvent* event)
{
    if (Hovered)
        Hovered(std::nullopt);
    QWidget::leaveEvent(event);
}

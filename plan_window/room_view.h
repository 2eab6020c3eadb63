// One of the window's three views: the drawing of render/plan_view.h, with
// the wheel to zoom about the cursor, the middle button to pan, the left
// button to set the crosshair or drag an anchor, and the position under
// the cursor for the readout. With the focus (Tab or a click), framed, it
// does all but the drag from the keys: the arrows move the crosshair,
// Page Up and Page Down the slice, + and - zoom about the crosshair, 0
// fits the room, Shift with the arrows pans.
#pragma once

#include "render/plan_view.h"

#include <QWidget>

#include <functional>
#include <optional>

class TRoomView : public QWidget {
public:
    TRoomView(TViewSide side, QWidget* parent = nullptr);

    TViewSide Side() const { return side_; }
    void SetScene(TViewScene scene);
    const TViewScene& Scene() const { return scene_; }
    // Where the metres are on the widget: fitted to it (the room and every
    // anchor), unless zoomed or panned since.
    TViewFrame Frame() const;
    // Shows the whole room again, and every anchor.
    void FitRoom();
    // Zooms by `factor` about a pixel of the view.
    void ZoomAbout(QPointF pixel, double factor);
    // Moves the drawing by `pixels`.
    void Pan(QPointF pixels);

    // Whether anchors may be dragged (not while work runs that started from
    // the layout as it is).
    void AllowDrag(bool allowed) { dragAllowed_ = allowed; }

    // The left button on no anchor, and held while the cursor moves.
    std::function<void(QPointF metres)> CrosshairMoved;
    // A drag of an anchor: where the cursor puts its marker, whether Shift
    // keeps it on the mount surfaces; then its end, or its cancelling
    // (Escape).
    std::function<void(int anchor)> DragStarted;
    std::function<void(int anchor, QPointF metres, bool onMounts)> Dragged;
    std::function<void(int anchor, bool cancelled)> DragEnded;
    // Page Up or Page Down: the view's slice a grid point further or back.
    std::function<void(int by)> SliceStepped;
    // An arrow key: the crosshair a grid point along the view's axes.
    std::function<void(int across, int up)> CrosshairStepped;
    // The metres under the cursor, nullopt once it left.
    std::function<void(std::optional<QPointF> metres)> Hovered;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class TDrag { None, Anchor, Crosshair, Pan };
    void EndAnchorDrag(bool cancelled);
    bool ArrowKey(const QKeyEvent& event);
    bool ZoomKey(const QKeyEvent& event);
    TViewFrame FittedFrame() const;
    // Pans a zoomed view so that `metres` is in sight.
    void KeepInSight(QPointF metres);

    TViewSide side_;
    TViewScene scene_;
    std::optional<TViewFrame> moved_;  // the frame once zoomed or panned
    bool dragAllowed_ = true;
    TDrag drag_ = TDrag::None;
    int dragAnchor_ = -1;
    QPointF grab_;  // from the cursor to the dragged marker's centre
    QPointF lastPan_;
};

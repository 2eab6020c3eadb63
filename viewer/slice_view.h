// The viewer's slice on screen: the map, painted at the screen's device
// pixel ratio in the window's font, and its colour bar, which stands beside
// the map's scroll area so that it stays in view while the map scrolls.
#pragma once

#include "render/result_folder.h"
#include "render/slice_picture.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// The font of the texts on screen: the widget's own, which follows the
// application's, in pixels so that layout and painting agree on any device.
QFont ScreenViewFont(const QWidget& widget);

// The map of one slice that tells which cell is under the cursor.
class TSliceWidget : public QWidget {
public:
    explicit TSliceWidget(QWidget* parent);
    void Show(const TResultFolder& folder, const TSliceChoice& choice, std::optional<QPoint> marked);
    const TSliceLayout& Layout() const { return layout_; }
    // The cell under the cursor, if it is over one.
    std::optional<QPoint> HoveredCell() const;

    // Called with the cell under the cursor when the cursor moves, and
    // again when a new slice, axis or zoom is shown under a cursor that has
    // not moved; nullopt when the cursor is over no cell.
    std::function<void(std::optional<QPoint> cell)> CellHovered;
    std::function<void(QPoint cell)> CellClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<QPoint> CellUnder(QPoint point) const;
    TSliceLayout layout_;
    QImage cells_;  // one pixel per cell, magnified as it is painted
    std::vector<TReferencePoint> points_;
    TSliceChoice choice_;
    std::optional<QPoint> marked_;
    // Where the cursor is, on screen, while it is over the view: the view
    // may have scrolled under it since.
    std::optional<QPoint> cursor_;
};

// The colour scale of the map shown; it takes the width it is given and
// draws the bar at its left.
class TColourBarWidget : public QWidget {
public:
    explicit TColourBarWidget(QWidget* parent);
    // The bar of `map`, in its font, level with its block.
    void Show(const TSliceLayout& map);
    QSize sizeHint() const override;
    // Where the bar lies at the widget's height.
    QRect Bar() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSliceLayout map_;
};

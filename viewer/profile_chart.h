// The profile through a cell: its X, Y and Z values along k as lines, with
// the slice on view marked.
#pragma once

#include "output/slice_folder.h"

#include <QChartView>
#include <QLineSeries>

#include <optional>
#include <vector>

// The slices labelled on the profile's k axis of a grid of `gridSize`: from
// 0 every 1, 2, 5 or 10 slices, at most eleven or so, and the last one.
std::vector<int> SliceTicks(int gridSize);

class TProfileChart : public QChartView {
public:
    explicit TProfileChart(QWidget* parent = nullptr);

    // The profile through cell (i, j) of the grid, slice k marked.
    void ShowProfile(const TSliceGrid& grid, int i, int j, int k);
    // Marks another slice on the profile shown.
    void MarkSlice(int k);
    // No profile; the slice axis runs over a grid of `gridSize`.
    void Clear(int gridSize = 0);

    // The line of an axis (0 X, 1 Y, 2 Z), and the slice mark.
    QLineSeries* Line(int axis) const { return lines_[axis]; }
    QLineSeries* SliceMark() const { return mark_; }
    // The cell the profile runs through, if any.
    std::optional<QPoint> Cell() const { return cell_; }

private:
    void FitAxes(int gridSize);
    QLineSeries* lines_[3];
    QLineSeries* mark_;
    std::optional<QPoint> cell_;
    double low_ = 0, high_ = 1;
};

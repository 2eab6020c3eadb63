/*
 * Draws the X, Y and Z values of one grid cell along k as three lines, with a dashed vertical line
 * at the slice on view. The constructor builds the series and axes once, and later calls only
 * replace points and ranges. FitAxes and MarkSlice both read low_ and high_, so ShowProfile and
 * Clear set these two first.
 */
#include "ui/profile_chart.h"

#include <QChart>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

TProfileChart::TProfileChart(QWidget* parent) : QChartView(parent)
{
    auto* chart = new QChart;
    static constexpr const char* Names[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        lines_[axis] = new QLineSeries(chart);
        lines_[axis]->setName(QString::fromLatin1(Names[axis]));
        chart->addSeries(lines_[axis]);
    }
    mark_ = new QLineSeries(chart);
    mark_->setName(QStringLiteral("slice on view"));
    mark_->setPen(QPen(Qt::gray, 1, Qt::DashLine));
    chart->addSeries(mark_);

    auto* slices = new QValueAxis(chart);
    slices->setTitleText(QStringLiteral("slice k"));
    slices->setLabelFormat(QStringLiteral("%d"));
    slices->setTickType(QValueAxis::TicksDynamic);
    slices->setTickAnchor(0);
    slices->setTickInterval(10);
    auto* values = new QValueAxis(chart);
    values->setTitleText(QStringLiteral("axis error"));
    chart->addAxis(slices, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    // A series can be attached to an axis only once both belong to the chart, so this comes after
    // addSeries and addAxis.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(slices);
        series->attachAxis(values);
    }
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setTitle(QStringLiteral("Click a cell for the profile through it along k"));
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
}

void TProfileChart::ShowProfile(const TSliceGrid& grid, int i, int j, int k)
{
    const int n = grid.GridSize();
    if (i < 0 || j < 0 || i >= n || j >= n) {
        Clear(n);
        return;
    }
    cell_ = QPoint(i, j);
    // Starting both at 0 keeps zero on the scale: values from 0.2 to 0.7 give the range 0 to 0.7.
    low_ = 0;
    high_ = 0;
    for (int axis = 0; axis < 3; ++axis) {
        QList<QPointF> points;
        for (int slice = 0; slice < n; ++slice) {
            const double value = grid.Value(axis, i, j, slice);
            // A line has no room for infinities or NaN: such slices are left out.
            if (!std::isfinite(value))
                continue;
            points.append(QPointF(slice, value));
            low_ = std::min(low_, value);
            high_ = std::max(high_, value);
        }
        lines_[axis]->replace(points);
    }
    // True only when no finite value differs from 0; the scale then becomes 0 to 1 instead of
    // having no height.
    if (high_ <= low_)
        high_ = low_ + 1;
    chart()->setTitle(QStringLiteral("Profile through i %1, j %2").arg(i).arg(j));
    FitAxes(n);
    MarkSlice(k);
}

void TProfileChart::MarkSlice(int k)
{
    if (!cell_) {
        mark_->clear();
        return;
    }
    mark_->replace(QList<QPointF>{QPointF(k, low_), QPointF(k, high_)});
}

void TProfileChart::Clear(int gridSize)
{
    cell_.reset();
    for (QLineSeries* line : lines_)
        line->clear();
    mark_->clear();
    chart()->setTitle(QStringLiteral("Click a cell for the profile through it along k"));
    low_ = 0;
    high_ = 1;
    FitAxes(gridSize);
}

void TProfileChart::FitAxes(int gridSize)
{
    const QList<QAbstractAxis*> horizontal = chart()->axes(Qt::Horizontal);
    const QList<QAbstractAxis*> vertical = chart()->axes(Qt::Vertical);
    if (!horizontal.isEmpty()) {
        auto* slices = static_cast<QValueAxis*>(horizontal.front());
        // A grid of 0 or 1 slices still gets the range 0 to 1, as an axis needs some length.
        slices->setRange(0, std::max(gridSize - 1, 1));
        // A labelled tick every tenth of the grid, on whole slices.
        slices->setTickInterval(std::max(1, (gridSize + 9) / 10));
    }
    if (!vertical.isEmpty()) {
        auto* values = static_cast<QValueAxis*>(vertical.front());
        values->setRange(low_, high_);
        // Widens the range to round limits, so the mark, drawn from low_ to high_, may end short
        // of the plot's edges.
        values->applyNiceNumbers();
    }
}

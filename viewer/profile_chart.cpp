#include "viewer/profile_chart.h"

#include "core/value_rules.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

// Made with its chart: a view made without one makes a chart of its own,
// which setChart would let go of without deleting.
TProfileChart::TProfileChart(QWidget* parent) : QChartView(new QChart, parent)
{
    QChart* chart = this->chart();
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

    // Labels where SliceTicks puts them, which a value axis's even ticks
    // cannot do: the last slice is labelled whatever the grid.
    auto* slices = new QCategoryAxis(chart);
    slices->setTitleText(QStringLiteral("slice k"));
    slices->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* values = new QValueAxis(chart);
    values->setTitleText(QStringLiteral("axis error"));
    // Short labels whatever the values: a run with a huge error scale
    // gives values with hundreds of digits in fixed notation.
    values->setLabelFormat(QStringLiteral("%.4g"));
    chart->addAxis(slices, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(slices);
        series->attachAxis(values);
    }
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setTitle(QStringLiteral("Click a cell for the profile through it along k"));
    // The plot gets the height that the chart's usual margins would take.
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    setRenderHint(QPainter::Antialiasing);
}

namespace {

constexpr int FewSlices = 10;

// The stored value for "no spread" (CappedError) is far above every value
// that tells something, so the scale is fitted to the others and it runs
// off the top.

QString CappedNote(const QStringList& capped)
{
    // With nothing capped the title stays as it is, without a dangling dash.
    if (capped.isEmpty())
        return {};
    return QStringLiteral(" \u2014 at the cap 99.9999 (no spread), above the chart: ") + capped.join(QStringLiteral("; "));
}

// "Z at k 39" or "Z at 12 slices from k 3".
QString CappedSlices(const char* axis, const QList<int>& slices)
{
    // The list must not be empty, since front() is read; ShowProfile calls this only after
    // checking. Slices come in rising order, so front() is the lowest. They need not be adjacent:
    // 3, 7 and 8 give "3 slices from k 3".
    if (slices.size() == 1)
        return QStringLiteral("%1 at k %2").arg(QString::fromLatin1(axis)).arg(slices.front());
    return QStringLiteral("%1 at %2 slices from k %3").arg(QString::fromLatin1(axis)).arg(slices.size()).arg(slices.front());
}

}  // namespace

std::vector<int> SliceTicks(int gridSize)
{
    const int last = std::max(gridSize - 1, 0);
    int step = 1;
    for (int nice : {2, 5, 10, 20})
        if (last > 10 * step)
            step = nice;
    std::vector<int> ticks;
    for (int k = 0; k < last; k += step)
        ticks.push_back(k);
    // The last slice takes the place of a tick too close for both labels.
    if (ticks.size() > 1 && 2 * (last - ticks.back()) <= step)
        ticks.pop_back();
    ticks.push_back(last);
    return ticks;
}

void TProfileChart::ShowProfile(const TSliceGrid& grid, int i, int j, int k)
{
    static constexpr const char* Names[3] = {"X", "Y", "Z"};
    const int n = grid.GridSize();
    if (i < 0 || j < 0 || i >= n || j >= n) {
        Clear(n);
        return;
    }
    cell_ = QPoint(i, j);
    low_ = 0;
    high_ = 0;
    double highestCapped = 0;
    QStringList capped;
    for (int axis = 0; axis < 3; ++axis) {
        QList<QPointF> points;
        QList<int> cappedSlices;
        for (int slice = 0; slice < n; ++slice) {
            const double value = grid.Value(axis, i, j, slice);
            // A line has no room for infinities or NaN: such slices are left out.
            if (!std::isfinite(value))
                continue;
            points.append(QPointF(slice, value));
            low_ = std::min(low_, value);
            if (value >= CappedError) {
                cappedSlices.append(slice);
                highestCapped = std::max(highestCapped, value);
            } else {
                high_ = std::max(high_, value);
            }
        }
        lines_[axis]->replace(points);
        // A profile of a few slices is a few dots (of one, a line would be
        // nothing).
        lines_[axis]->setPointsVisible(n <= FewSlices);
        if (!cappedSlices.isEmpty())
            capped << CappedSlices(Names[axis], cappedSlices);
    }
    // Only capped values: show them rather than an empty scale.
    if (high_ <= low_)
        high_ = std::max(highestCapped, low_ + 1);
    chart()->setTitle(QStringLiteral("Profile through i %1, j %2").arg(i).arg(j) + CappedNote(capped));
    FitAxes(n);
    MarkSlice(k);
}

void TProfileChart::MarkSlice(int k)
{
    if (!cell_) {
        mark_->clear();
        return;
    }
    // From the bottom of the scale to its top, which nice numbers put
    // beyond the values.
    const QList<QAbstractAxis*> vertical = chart()->axes(Qt::Vertical);
    const auto* values = vertical.isEmpty() ? nullptr : static_cast<const QValueAxis*>(vertical.front());
    const double bottom = values ? values->min() : low_, top = values ? values->max() : high_;
    mark_->replace(QList<QPointF>{QPointF(k, bottom), QPointF(k, top)});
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
        auto* slices = static_cast<QCategoryAxis*>(horizontal.front());
        slices->setRange(0, std::max(gridSize - 1, 1));
        for (const QString& label : slices->categoriesLabels())
            slices->remove(label);
        slices->setStartValue(0);
        for (int k : SliceTicks(gridSize))
            slices->append(QString::number(k), k);
    }
    if (!vertical.isEmpty()) {
        auto* values = static_cast<QValueAxis*>(vertical.front());
        values->setRange(low_, high_);
        values->applyNiceNumbers();
    }
}

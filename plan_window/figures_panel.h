// The figures of the layout over the region, live: the goal's measure in a
// line of its own, and min, median, p95, max and the share at or below the
// threshold for X, Y, Z, XY and XYZ; against the baseline, each with its
// change, green where better and red where worse. And the colour bar of
// the views.
#pragma once

#include "plan/room.h"
#include "plan/row_figures.h"
#include "render/colour_scales.h"

#include <QLabel>
#include <QTableWidget>
#include <QWidget>

class TFiguresPanel : public QWidget {
public:
    explicit TFiguresPanel(QWidget* parent = nullptr);

    void Show(const TGoal& goal, const TRowFigures& now, const TRowFigures* baseline);
    void Clear();

    QLabel* GoalLabel() const { return goal_; }
    QTableWidget* Table() const { return table_; }

private:
    QLabel* goal_;
    QTableWidget* table_;
};

class TScaleBar : public QWidget {
public:
    explicit TScaleBar(QWidget* parent = nullptr);
    void Show(const TColourScale& scale, const QString& caption);
    const TColourScale& Scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColourScale scale_;
    QString caption_;
};

// A layout kept to compare later ones with: its anchors, its figures and
// its axis errors over the region, so that the difference map of any row
// can be formed at any point without the layout's evaluator.
#pragma once

#include "plan/layout_editor.h"
#include "plan/row_figures.h"

#include <array>
#include <vector>

class TBaseline {
public:
    TBaseline(const TLayoutEditor& layout, const TRowFigures& figures);

    const std::vector<TNamedAnchor>& Anchors() const { return anchors_; }
    const TRowFigures& Figures() const { return figures_; }
    // Map row `row` at grid point (i, j, k) of the region.
    double Value(int row, int i, int j, int k) const;

private:
    std::vector<TNamedAnchor> anchors_;
    TRowFigures figures_;
    TGridBox region_;
    std::array<std::vector<double>, 3> axes_;  // X, Y, Z in the region's order
};

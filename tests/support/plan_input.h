// An Input.txt as the planner's verbs take it, made in memory: anchors in
// grid units, an error scale and a grid size; and the work state a run
// would have for such a layout, for the tests' brute force.
#pragma once

#include "core/input_model.h"

#include <vector>

inline TInput PlanInputOf(const std::vector<TPoint3>& anchors, double scale = 0.02, int gridSize = 0)
{
    TInput input;
    input.Title = "test";
    input.GridSize = gridSize;
    input.ErrorScale = scale;
    input.RefCount = int(anchors.size());
    for (const TPoint3& p : anchors) {
        TInputPoint point;
        point.Pos = p;
        input.Points.push_back(point);
    }
    return input;
}

// `state` set to a layout (grid units) at an error scale on a grid of
// `gridSize`, ready for a kernel.
inline void SetLayout(TWorkState& state, int gridSize, const std::vector<TPoint3>& anchors, double scale)
{
    state.GridSize = gridSize;
    state.ErrorScale = scale;
    state.RefCount = int(anchors.size());
    for (std::size_t s = 0; s < anchors.size(); ++s)
        state.RefPoints[s].Pos = anchors[s];
}

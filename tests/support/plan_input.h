// An Input.txt as the planner's verbs take it, made in memory: anchors in
// grid units, an error scale and a grid size.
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

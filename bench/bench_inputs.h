// Inputs shared by the benchmarks, so their figures compare like with like.
#pragma once

#include "core/work_state.h"

#include <memory>
#include <random>

// Reference points spread through the grid, the same ones for every
// benchmark that asks for this grid size and count.
inline TWorkState& StateFor(int gridSize, int refCount)
{
    static const std::unique_ptr<TWorkState> state = std::make_unique<TWorkState>();
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> coordinate(0, gridSize);
    state->GridSize = gridSize;
    state->ErrorScale = 0.02;
    state->RefCount = refCount;
    for (int s = 0; s < refCount; ++s)
        state->RefPoints[s].Pos = {coordinate(rng), coordinate(rng), coordinate(rng)};
    return *state;
}

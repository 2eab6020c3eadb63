// Test tool: what a run computes from Input.txt in the working folder, as
// raw bytes in the machine's order, for checks written in other languages:
// int32 N, int32 K, the error scale, K x 3 coordinates, then the grid of
// each axis X, Y, Z as [i][j][k] with k fastest, N x N x N doubles each.
#include "core/axis_error/axis_error.h"
#include "core/input_file.h"
#include "core/work_state.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: axismap_grid_dump OUTPUT\n");
        return 2;
    }
    auto state = std::make_unique<TWorkState>();
    try {
        ReadInput(*state);
        ComputeErrorGrid(*state);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "axismap_grid_dump: %s\n", error.what());
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr)
        return 1;
    const std::int32_t n = std::clamp(state->GridSize, 0, MaxGridSize);
    const std::int32_t k = std::clamp(state->RefCount, 0, MaxRefPoints);
    std::fwrite(&n, sizeof n, 1, out);
    std::fwrite(&k, sizeof k, 1, out);
    std::fwrite(&state->ErrorScale, sizeof(double), 1, out);
    for (int s = 0; s < k; ++s)
        std::fwrite(state->RefPoints[s].Pos.data(), sizeof(double), 3, out);
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                std::fwrite(&state->ErrorGrid[axis][i][j][0], sizeof(double), std::size_t(n), out);
    return std::fclose(out) == 0 ? 0 : 1;
}

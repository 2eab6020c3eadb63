// Test tool: a few pairs of layouts compared by the planner, for checks in
// other languages. `plan_difference_dump CASE OUT.vti OUT.bin` writes the
// planner's B - A file for case CASE and, computed apart from it with the
// kernel, what it must hold, as raw bytes in the machine's order: int32
// points along x, y and z, the origin (3 doubles), the spacing, then the
// arrays X, Y, Z, XY and XYZ of B - A with i fastest. With no arguments it
// prints the number of cases.
#include "core/axis_error/axis_error.h"
#include "output/map_rows.h"
#include "plan/compare.h"
#include "plan/room_file.h"
#include "support/plan_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TCase {
    const char* Room;
    std::vector<TPoint3> A, B;
    double ScaleA, ScaleB;
};

const TCase Cases[] = {
    {"[room]\nsize = [3, 2, 2]\nstep = 0.25\n[region]\nmin = [0.5, 0.25, 0.5]\nmax = [2.5, 2, 1.5]\n",
     {{0, 0, 8}, {12, 0, 6}, {6, 8, 8}},
     {{0, 0, 8}, {12, 0, 6}, {6, 8, 8}, {12, 8, 4}},
     0.02,
     0.02},
    {"[room]\nsize = [1.5, 1, 0.8]\nstep = 0.1\n", {{0, 0, 8}, {15, 10, 8}}, {{0, 10, 8}, {15, 0, 8}, {7, 5, 0}}, 0.03,
     0.05},
    {"[room]\nsize = [2, 2, 2]\nstep = 0.5\n[region]\nmin = [1, 1, 1]\nmax = [1, 1, 1]\n", {{0, 0, 0}},
     {{0, 0, 4}, {4, 4, 4}}, 0.02, 0.02},
};

void Compute(TWorkState& state, const TRoom& room, const std::vector<TPoint3>& anchors, double scale)
{
    state.GridSize = room.GridSize;
    state.ErrorScale = scale;
    state.RefCount = int(anchors.size());
    for (std::size_t s = 0; s < anchors.size(); ++s)
        state.RefPoints[s].Pos = anchors[s];
    ComputeErrorGrid(state);
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = int(sizeof Cases / sizeof Cases[0]);
    if (argc == 1) {
        std::printf("%d\n", count);
        return 0;
    }
    const int n = argc == 4 ? std::atoi(argv[1]) : -1;
    if (n < 0 || n >= count) {
        std::fprintf(stderr, "usage: plan_difference_dump [CASE OUT.vti OUT.bin]\n");
        return 2;
    }
    const TCase& c = Cases[n];
    const TOutcome<TRoom> room = ReadRoomText(c.Room);
    if (!room) {
        std::fprintf(stderr, "%s\n", room.Why().c_str());
        return 1;
    }
    const TRoom& r = room.Value();
    const TOutcome<TComparison> comparison =
        CompareLayouts(r, PlanInputOf(c.A, c.ScaleA), r, PlanInputOf(c.B, c.ScaleB));
    if (!comparison || !WriteDifferenceVti(argv[2], comparison.Value())) {
        std::fprintf(stderr, "the comparison failed\n");
        return 1;
    }

    auto a = std::make_unique<TWorkState>(), b = std::make_unique<TWorkState>();
    Compute(*a, r, c.A, c.ScaleA);
    Compute(*b, r, c.B, c.ScaleB);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr)
        return 1;
    const TGridBox& box = r.Region;
    for (int axis = 0; axis < 3; ++axis) {
        const std::int32_t points = std::int32_t(box.Extent(axis));
        std::fwrite(&points, sizeof points, 1, out);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double origin = box.Low(axis) * r.Step;
        std::fwrite(&origin, sizeof origin, 1, out);
    }
    std::fwrite(&r.Step, sizeof r.Step, 1, out);
    for (int row = 0; row < MapRowCount; ++row)
        for (int k = box.Low(2); k <= box.High(2); ++k)
            for (int j = box.Low(1); j <= box.High(1); ++j)
                for (int i = box.Low(0); i <= box.High(0); ++i) {
                    const double difference = MapValue(*b, row, i, j, k) - MapValue(*a, row, i, j, k);
                    std::fwrite(&difference, sizeof difference, 1, out);
                }
    return std::fclose(out) == 0 ? 0 : 1;
}

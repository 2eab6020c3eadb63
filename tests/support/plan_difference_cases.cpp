/*
 * Holds fixed pairs of layouts and serves each in two forms: as folders on disk and as differences
 * computed in memory. Both forms parse the same room text through RoomOf and use its grid size, so
 * they describe the same problem. KernelDifference fills one work state per layout over the whole
 * grid and subtracts them only inside the room's region.
 */
#include "support/plan_difference_cases.h"

#include "core/axis_error/axis_error.h"
#include "core/input_model.h"
#include "plan/room_file.h"
#include "support/plan_input.h"

#include <fstream>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace {

// A refused room text becomes an exception, so a mistake in a case stops the test instead of
// yielding an empty comparison.
TRoom RoomOf(const TDifferenceCase& c)
{
    const TOutcome<TRoom> room = ReadRoomText(c.Room);
    if (!room)
        throw std::runtime_error(room.Why());
    return room.Value();
}

std::unique_ptr<TWorkState> Computed(const TRoom& room, const std::vector<TPoint3>& anchors, double scale)
{
    auto state = std::make_unique<TWorkState>();
    SetLayout(*state, room.GridSize, anchors, scale);
    ComputeErrorGrid(*state);
    return state;
}

}  // namespace

const std::vector<TDifferenceCase>& DifferenceCases()
{
    // The first pair adds one anchor at an equal scale; the second changes anchors, their number
    // and the scale; the third shrinks the region to a single point.
    static const std::vector<TDifferenceCase> cases = {
        {"[room]\nsize = [3, 2, 2]\nstep = 0.25\n[region]\nmin = [0.5, 0.25, 0.5]\nmax = [2.5, 2, 1.5]\n",
         {{0, 0, 8}, {12, 0, 6}, {6, 8, 8}},
         {{0, 0, 8}, {12, 0, 6}, {6, 8, 8}, {12, 8, 4}},
         0.02,
         0.02},
        {"[room]\nsize = [1.5, 1, 0.8]\nstep = 0.1\n", {{0, 0, 8}, {15, 10, 8}}, {{0, 10, 8}, {15, 0, 8}, {7, 5, 0}},
         0.03, 0.05},
        {"[room]\nsize = [2, 2, 2]\nstep = 0.5\n[region]\nmin = [1, 1, 1]\nmax = [1, 1, 1]\n", {{0, 0, 0}},
         {{0, 0, 4}, {4, 4, 4}}, 0.02, 0.02},
    };
    return cases;
}

void WriteDifferenceFolders(const TDifferenceCase& c, const std::filesystem::path& folder)
{
    const TRoom room = RoomOf(c);
    for (const auto& [name, anchors, scale] : {std::tuple{"A", c.A, c.ScaleA}, std::tuple{"B", c.B, c.ScaleB}}) {
        const std::filesystem::path layout = folder / name;
        // The folder has to exist before the two files are written, since opening a stream does
        // not create it.
        std::filesystem::create_directories(layout);
        std::ofstream(layout / "Room.toml", std::ios::binary) << c.Room;
        const TOutcome<void> written =
            WriteInputFile((layout / "Input.txt").string(), PlanInputOf(anchors, scale, room.GridSize));
        if (!written)
            throw std::runtime_error(written.Why());
    }
}

TKernelDifference KernelDifference(const TDifferenceCase& c)
{
    const TRoom room = RoomOf(c);
    const std::unique_ptr<TWorkState> a = Computed(room, c.A, c.ScaleA), b = Computed(room, c.B, c.ScaleB);
    const TGridBox& box = room.Region;
    TKernelDifference difference;
    for (int axis = 0; axis < 3; ++axis) {
        difference.Points[std::size_t(axis)] = int(box.Extent(axis));
        // Grid index times step gives metres: index 2 at step 0.25 is 0.5.
        difference.Origin[std::size_t(axis)] = box.Low(axis) * room.Step;
    }
    difference.Step = room.Step;
    // Both bounds are inclusive and i is innermost, so each row gets Points[0] * Points[1] *
    // Points[2] values with i changing fastest. B comes first in the subtraction, so a positive
    // value means B's is larger.
    for (int row = 0; row < MapRowCount; ++row)
        for (int k = box.Low(2); k <= box.High(2); ++k)
            for (int j = box.Low(1); j <= box.High(1); ++j)
                for (int i = box.Low(0); i <= box.High(0); ++i)
                    difference.Rows[std::size_t(row)].push_back(MapValue(*b, row, i, j, k) -
                                                                MapValue(*a, row, i, j, k));
    return difference;
}

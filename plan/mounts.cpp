#include "plan/mounts.h"

#include "plan/figures.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The coordinates along one axis that candidates take: the multiples of
// the spacing within [from, to], the one that meets the far wall (within
// the tolerance) being the wall's own coordinate. A multiple counted within
// the tolerance can lie a hair beyond the wall; it too takes the wall's
// coordinate, so that no candidate leaves the room.
std::vector<double> Multiples(double from, double to, double spacing, double wall)
{
    std::vector<double> values;
    const long long first = FirstMultipleFrom(from, spacing), end = MultiplesUpTo(to, spacing);
    for (long long n = first; n < end; ++n) {
        const double at = double(n) * spacing;
        values.push_back(at > wall || SameInUnits(at, wall, spacing) ? wall : at);
    }
    return values;
}

unsigned Bit(TSurface surface) { return 1u << static_cast<unsigned>(surface); }

// The heights of the rows of wall candidates.
std::vector<double> WallRows(const TRoom& room)
{
    const TMountRules& m = room.Mounts;
    return Multiples(m.HeightMin, std::min(m.HeightMax, room.Size[2]), m.Spacing, room.Size[2]);
}

}  // namespace

std::optional<std::string> MountsNote(const TRoom& room)
{
    const TMountRules& m = room.Mounts;
    std::vector<std::string> others;
    for (const auto& [chosen, word] : {std::pair{m.Ceiling, "the ceiling"}, std::pair{m.Floor, "the floor"},
                                       std::pair{m.Inside, "the inside"}})
        if (chosen)
            others.push_back(word);
    if (!m.Walls || others.empty() || !WallRows(room).empty())
        return std::nullopt;
    const std::string rest = JoinedWords(others);
    return "mounts.height " + MetresText(m.HeightMin) + " to " + MetresText(m.HeightMax) +
           " m takes in no row of wall candidates (the walls are " + MetresText(room.Size[2]) +
           " m high, candidates every " + MetresText(m.Spacing) + " m): only " + rest + " give" +
           (others.size() == 1 ? "s" : "") + " candidates";
}

std::vector<TCandidate> MountCandidates(const TRoom& room)
{
    const TMountRules& m = room.Mounts;
    const TPoint3& size = room.Size;
    const double sp = m.Spacing;
    // Only the coordinates and the points that some chosen surface takes:
    // the bound on the candidates that the room's rules passed holds for
    // those alone, and a long room's others could be billions.
    const std::vector<double> none;
    const std::vector<double> wallZs = m.Walls ? WallRows(room) : none;
    const bool level = m.Ceiling || m.Floor || m.Inside;  // points at every (x, y)
    const bool acrossTheRoom = !wallZs.empty() || level;
    const std::vector<double> xs = acrossTheRoom ? Multiples(0, size[0], sp, size[0]) : none;
    const std::vector<double> ys = acrossTheRoom ? Multiples(0, size[1], sp, size[1]) : none;
    const std::vector<double> zs = m.Inside ? Multiples(0, size[2], sp, size[2]) : none;

    std::vector<TCandidate> candidates;
    auto add = [&](double x, double y, double z, TSurface surface) {
        candidates.push_back({{x, y, z}, {}, Bit(surface)});
    };
    if (m.Walls) {
        for (double z : wallZs) {
            for (double y : ys) {
                add(0, y, z, TSurface::Walls);
                add(size[0], y, z, TSurface::Walls);
            }
            for (double x : xs) {
                add(x, 0, z, TSurface::Walls);
                add(x, size[1], z, TSurface::Walls);
            }
        }
    }
    for (double x : level ? xs : none) {
        for (double y : ys) {
            if (m.Ceiling)
                add(x, y, size[2], TSurface::Ceiling);
            if (m.Floor)
                add(x, y, 0, TSurface::Floor);
            if (m.Inside)
                for (double z : zs)
                    add(x, y, z, TSurface::Inside);
        }
    }

    std::sort(candidates.begin(), candidates.end(),
              [](const TCandidate& a, const TCandidate& b) { return a.Metres < b.Metres; });
    std::vector<TCandidate> distinct;
    for (const TCandidate& c : candidates) {
        if (!distinct.empty() && distinct.back().Metres == c.Metres)
            distinct.back().Surfaces |= c.Surfaces;
        else
            distinct.push_back(c);
    }
    for (TCandidate& c : distinct)
        for (int axis = 0; axis < 3; ++axis)
            c.Grid[axis] = GridUnits(c.Metres[axis], room.Step);
    return distinct;
}

/*
 * Turns box text into a TGridBox and back, and cuts a box to a grid. The text is split at commas,
 * each piece at ':', and each end is read as a whole number; the first piece that fails ends the
 * reading and its message is handed up. Reading knows no grid size, so the box has to pass through
 * ClippedToGrid before its indices may address cells.
 */
#include "output/grid_box.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Gives one part more than there are separators, so even an empty text yields one (empty) part and
// front() and back() are valid. The parts are views into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

TOutcome<int> ReadIndex(std::string_view text)
{
    int value = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check turns down "3x", where from_chars stops early. A leading minus is read, a plus
    // or a blank is not, and a number too large for int fails.
    if (text.empty() || failed != std::errc() || end != text.data() + text.size())
        return Problem(Quoted(text) + " is no grid index");
    return value;
}

// "a:b" or "a" as the inclusive range [a, b].
TOutcome<std::pair<int, int>> ReadRange(std::string_view text, char axis)
{
    const std::vector<std::string_view> ends = Split(text, ':');
    if (ends.size() > 2)
        return Problem("the range of " + std::string(1, axis) + ", " + Quoted(text) + ", has more than one ':'");
    const TOutcome<int> low = ReadIndex(ends.front());
    if (!low)
        return Problem(low.Why());
    // For "7" front and back are the same part, which gives 7:7; in "7:" the back part is empty
    // and fails.
    const TOutcome<int> high = ReadIndex(ends.back());
    if (!high)
        return Problem(high.Why());
    if (high.Value() < low.Value())
        return Problem("the range of " + std::string(1, axis) + ", " + Quoted(text) + ", runs backwards");
    return std::pair{low.Value(), high.Value()};
}

}  // namespace

TGridBox WholeGrid(int gridSize) { return {0, gridSize - 1, 0, gridSize - 1, 0, gridSize - 1}; }

std::optional<TGridBox> ClippedToGrid(const TGridBox& box, int gridSize)
{
    const int last = gridSize - 1;
    const TGridBox clipped{std::max(box.I0, 0), std::min(box.I1, last), std::max(box.J0, 0),
                           std::min(box.J1, last), std::max(box.K0, 0), std::min(box.K1, last)};
    // With gridSize 100, 95:120 becomes 95:99, but 100:120 becomes 100:99 and so lies outside.
    if (clipped.I0 > clipped.I1 || clipped.J0 > clipped.J1 || clipped.K0 > clipped.K1)
        return std::nullopt;
    return clipped;
}

TOutcome<TGridBox> ReadGridBox(std::string_view text)
{
    const std::vector<std::string_view> ranges = Split(text, ',');
    if (ranges.size() != 3)
        return Problem("it has " + std::to_string(ranges.size()) + (ranges.size() == 1 ? " range" : " ranges") +
                       ", not 3 (i, j and k)");
    TGridBox box;
    int* const ends[3][2] = {{&box.I0, &box.I1}, {&box.J0, &box.J1}, {&box.K0, &box.K1}};
    for (int axis = 0; axis < 3; ++axis) {
        const TOutcome<std::pair<int, int>> range = ReadRange(ranges[std::size_t(axis)], "ijk"[axis]);
        if (!range)
            return Problem(range.Why());
        *ends[axis][0] = range.Value().first;
        *ends[axis][1] = range.Value().second;
    }
    return box;
}

std::string GridBoxText(const TGridBox& box)
{
    auto range = [](int low, int high) { return std::to_string(low) + ":" + std::to_string(high); };
    return range(box.I0, box.I1) + "," + range(box.J0, box.J1) + "," + range(box.K0, box.K1);
}

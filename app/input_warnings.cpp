#include "app/input_warnings.h"

#include "output/map_picture.h"
#include "output/shortest_number.h"
#include "output/slice_files.h"

#include <array>
#include <cstdio>
#include <utility>

#include <sys/stat.h>

namespace {

// The largest slice the map picture shows.
constexpr int LastPictureSlice = MapSliceStep * (MapColumns - 1);
// More separate runs of leftover files than this per axis are named by their
// first and last file only.
constexpr std::size_t NamedRunsPerAxis = 3;

std::string At(int line) { return "Input.txt line " + std::to_string(line) + ": "; }

std::string Plural(long long count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "a", "a and b", "a, b and c".
std::string JoinedList(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (p > 0)
            text += p + 1 == parts.size() ? " and " : ", ";
        text += parts[p];
    }
    return text;
}

bool Reached(const TInputToken& token) { return token.Line > 0; }
// The file had ended where this value's token should have stood.
bool Missing(const TInputToken& token) { return Reached(token) && token.Text.empty(); }
bool Complete(const std::array<TInputToken, 3>& point)
{
    return !point[0].Text.empty() && !point[1].Text.empty() && !point[2].Text.empty();
}

std::string EarlyEndWarning(const TWorkState& state, const TInputTrace& input)
{
    if (Missing(input.GridSize))
        return At(input.GridSize.Line) +
               "the file ends before the grid size: it, the error scale and the reference point count read as 0";
    if (Missing(input.ErrorScale))
        return At(input.ErrorScale.Line) +
               "the file ends before the error scale: it and the reference point count read as 0";
    if (Missing(input.RefCount))
        return At(input.RefCount.Line) +
               "the file ends before the reference point count: it reads as 0, so no point is read";
    long long complete = 0;
    for (const auto& point : input.Points) {
        if (!Complete(point)) {
            std::size_t c = 0;
            while (!point[c].Text.empty())
                ++c;
            const std::string count = std::to_string(state.RefCount);
            if (c == 0)
                return At(point[c].Line) + "the file ends after " + std::to_string(complete) + " of the " +
                       count + " reference points: the missing ones read as (0, 0, 0)";
            const bool later = complete + 1 < state.RefCount;
            return At(point[c].Line) + "the file ends inside reference point " + std::to_string(complete + 1) +
                   " of " + count + ": its missing coordinates read as 0" +
                   (later ? ", and the points after it as (0, 0, 0)" : "");
        }
        ++complete;
    }
    return {};
}

// A point line with fewer than three numbers takes the rest from the next
// line that has any, and skips the rest of that one.
std::string ShortLineWarning(const std::array<TInputToken, 3>& point, std::size_t index)
{
    static constexpr const char* Names[] = {"x", "y", "z"};
    const int line = point[0].Line;
    int onLine = 1;
    while (onLine < 3 && point[std::size_t(onLine)].Line == line)
        ++onLine;
    if (onLine == 3)
        return {};
    std::vector<std::string> taken, lines;
    for (int c = onLine; c < 3; ++c) {
        taken.push_back(Names[c]);
        std::string from = std::to_string(point[std::size_t(c)].Line);
        if (lines.empty() || lines.back() != from)
            lines.push_back(from);
    }
    const std::string last = lines.back();
    return At(line) + "reference point " + std::to_string(index + 1) + " has only " +
           Plural(onLine, "number", "numbers") + " on its line: its " + JoinedList(taken) +
           (taken.size() == 1 ? " was" : " were") + " taken from " + (lines.size() == 1 ? "line " : "lines ") +
           JoinedList(lines) + ", and the rest of line " + last + " was skipped";
}

void AddValueWarnings(const TWorkState& state, const TInputTrace& input, bool pictureShown,
                      std::vector<std::string>& warnings)
{
    const int grid = state.GridSize;
    if (grid <= 0) {
        warnings.push_back(At(input.GridSize.Line) + "grid size " + std::to_string(grid) +
                           ": there is no grid point, so nothing is computed and no slice file is written");
        return;
    }
    if (!(state.ErrorScale > 0))
        warnings.push_back(At(input.ErrorScale.Line) + "error scale " + ShortestNumberText(state.ErrorScale) +
                           " is not above 0: the values come out 0 or below and show as pure red, "
                           "the colour of the best values");
    if (state.RefCount < 2)
        warnings.push_back(At(input.RefCount.Line) +
                           Plural(state.RefCount, "reference point", "reference points") +
                           ": with fewer than two there is no spread, so every value is the cap 99.9999");
    if (pictureShown && grid <= LastPictureSlice) {
        const int first = (grid + MapSliceStep - 1) / MapSliceStep * MapSliceStep;
        const bool one = first == LastPictureSlice;
        const std::string columns = one ? "column for slice " + std::to_string(first) + " lies"
                                        : "columns for slices " + std::to_string(first) + " to " +
                                              std::to_string(LastPictureSlice) + " lie";
        warnings.push_back(At(input.GridSize.Line) + "grid size " + std::to_string(grid) + " is below " +
                           std::to_string(LastPictureSlice + 1) + ": the picture's " + columns +
                           " beyond the grid and " + (one ? "shows" : "show") + " earlier or zero values");
    }
}

bool IsRegularFile(const std::string& name)
{
    struct stat info;
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The leftover files of one axis as runs of consecutive slices.
std::vector<std::string> LeftoverRuns(int axis, int from)
{
    std::vector<std::pair<int, int>> runs;
    for (int k = from; k < MaxGridSize; ++k) {
        if (!IsRegularFile(SliceFileName(axis, k)))
            continue;
        if (!runs.empty() && runs.back().second == k - 1)
            runs.back().second = k;
        else
            runs.emplace_back(k, k);
    }
    auto name = [&](int first, int last) {
        return first == last ? SliceFileName(axis, first)
                              : SliceFileName(axis, first) + " to " + SliceFileName(axis, last);
    };
    std::vector<std::string> named;
    if (runs.size() > NamedRunsPerAxis) {
        named.push_back("some of " + name(runs.front().first, runs.back().second));
        return named;
    }
    for (const auto& [first, last] : runs)
        named.push_back(name(first, last));
    return named;
}

}  // namespace

std::vector<std::string> InputWarnings(const TWorkState& state, const TInputTrace& input,
                                       const TWarningScope& scope)
{
    std::vector<std::string> warnings;
    for (std::size_t p = 0; p < input.Points.size(); ++p) {
        if (!Complete(input.Points[p]))
            break;
        if (std::string shortLine = ShortLineWarning(input.Points[p], p); !shortLine.empty())
            warnings.push_back(shortLine);
    }
    if (std::string end = EarlyEndWarning(state, input); !end.empty())
        warnings.push_back(end);
    if (scope.InputRead)
        AddValueWarnings(state, input, scope.PictureShown, warnings);
    return warnings;
}

std::string LeftoverSliceWarning(int gridSize)
{
    const int from = gridSize > 0 ? gridSize : 0;
    std::vector<std::string> named;
    for (int axis = AxisX; axis <= AxisZ; ++axis)
        for (std::string& run : LeftoverRuns(axis, from))
            named.push_back(std::move(run));
    if (named.empty())
        return {};
    const bool one = named.size() == 1 && named[0].find(' ') == std::string::npos;
    return JoinedList(named) + (one ? " is" : " are") + " from an earlier, larger grid: grid size " +
           std::to_string(gridSize) + (one ? " leaves it as it is" : " leaves them as they are");
}

std::string ShownToken(const std::string& token)
{
    std::string shown;
    for (unsigned char byte : token) {
        if (byte > ' ' && byte < 0x7F && byte != '\'' && byte != '\\') {
            shown.push_back(char(byte));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

#include "app/input_check.h"

#include "core/input_file.h"
#include "core/value_rules.h"
#include "output/map_picture.h"
#include "output/shortest_number.h"
#include "output/slice_value_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double WidestSpread = 0.4;
constexpr double NarrowestSpread = 0.00001;

std::string ValueText(double value)
{
    std::string text = SliceValueText(value);
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// The title as it may go to a terminal: control bytes escaped, the rest
// (UTF-8 included) as it is.
std::string ShownTitle(const std::string& title)
{
    std::string shown;
    for (unsigned char byte : title) {
        if (byte < ' ' || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown.push_back(char(byte));
        }
    }
    return shown;
}

std::string LinesOf(const std::array<TInputToken, 3>& point)
{
    if (point[0].Line == point[2].Line)
        return "line " + std::to_string(point[0].Line);
    return "lines " + std::to_string(point[0].Line) + "-" + std::to_string(point[2].Line);
}

std::vector<std::string> DescribeInput(const TWorkState& state, const TInputTrace& input, const std::string& folder)
{
    std::vector<std::string> lines = {
        std::string(InputFileName) + " in " + folder,
        "line 1: title \"" + ShownTitle(input.Title) + "\"",
        "line " + std::to_string(input.GridSize.Line) + ": grid size " + std::to_string(state.GridSize),
        "line " + std::to_string(input.ErrorScale.Line) + ": error scale " + ShortestNumberText(state.ErrorScale),
        "line " + std::to_string(input.RefCount.Line) + ": reference points " + std::to_string(state.RefCount),
    };
    const std::size_t count = std::min(input.Points.size(), std::size_t(std::max(state.RefCount, 0)));
    for (std::size_t p = 0; p < count; ++p) {
        const TPoint3& pos = state.RefPoints[p].Pos;
        lines.push_back(LinesOf(input.Points[p]) + ": point " + std::to_string(p + 1) + " at " +
                        ShortestNumberText(pos[0]) + " " + ShortestNumberText(pos[1]) + " " +
                        ShortestNumberText(pos[2]));
    }
    lines.push_back(ValueRangeText(state.ErrorScale));
    return lines;
}

std::string PositiveRangeText(double errorScale)
{
    const double smallest = SmallestValue(errorScale);
    if (!(smallest <= LargestComputedError))
        return "values: every one is the cap 99.9999, since even the smallest possible, 2.5 x the error "
               "scale, is above 99.999; the picture is all blue";
    const long double largest = static_cast<long double>(errorScale) / NarrowestSpread;
    const std::string upTo = largest >= LargestComputedError ? "99.999" : "about " + ValueText(double(largest));
    std::string text = "values: from " + ValueText(smallest) + " (2.5 x the error scale) up to " + upTo +
                       ", and the cap 99.9999 where the points show no spread along an axis; ";
    if (smallest >= MapRampEnd)
        return text + "the picture is all blue (blue from 0.5 on): an error scale below 0.2 gives it contrast";
    return text + "the picture's colours run from red at 0 to blue at 0.5, so this scale uses " +
           ValueText(smallest) + " to 0.5 of them";
}

}  // namespace

double SmallestValue(double errorScale)
{
    return static_cast<double>(static_cast<long double>(errorScale) / WidestSpread);
}

std::string ValueRangeText(double errorScale)
{
    if (errorScale > 0)
        return PositiveRangeText(errorScale);
    if (errorScale == 0)
        return "values: 0 everywhere the points show a spread, which the picture shows as pure red, "
               "and the cap 99.9999 where they show none";
    return "values: from " + ValueText(SmallestValue(errorScale)) +
           " (2.5 x the error scale) downwards, and the cap 99.9999 where the points show no spread; "
           "every negative value shows as pure red";
}

TInputCheck CheckInput(TWorkState& state, const TReportOptions& options)
{
    TInputCheck check;
    TRunTrace trace;
    try {
        ReadInput(state, &trace.Input);
    } catch (const std::exception& error) {
        check.Report = ReportRun(state, trace, &error, options);
        return check;
    }
    check.Report = ReportRun(state, trace, nullptr, options);
    check.Lines = DescribeInput(state, trace.Input, check.Report.Folder);
    return check;
}

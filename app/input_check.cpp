/*
 * Reads the input without running it and puts into words what was read. CheckInput has ReadInput
 * fill a trace and ReportRun turn that trace into the report, whether the reading worked or threw.
 * Only after a full reading does DescribeInput list the values, closing with the range that
 * ValueRangeText derives from the error scale alone, by its sign.
 */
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

// A value is the error scale divided by a spread, so the widest spread gives the smallest value. 1
// / 0.4 is the 2.5 written out in the texts below, which must change with it.
constexpr double WidestSpread = 0.4;
constexpr double NarrowestSpread = 0.00001;

std::string ValueText(double value)
{
    std::string text = SliceValueText(value);
    // For a text of blanks alone the search gives npos, which substr would reject with an
    // exception; the size in its place gives an empty string.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// The title as it may go to a terminal, within quotes: control bytes and
// quotes escaped, the rest (UTF-8 included) as it is.
std::string ShownTitle(const std::string& title)
{
    std::string shown;
    // Read as unsigned, since UTF-8 bytes from 0x80 up could be negative as plain char and would
    // then be escaped as control bytes.
    for (unsigned char byte : title) {
        if (byte < ' ' || byte == 0x7F || byte == '"') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown.push_back(char(byte));
        }
    }
    return shown;
}

std::string LinesOf(const TInputPoint& point)
{
    const int first = point.Tokens[0].Line, last = point.Tokens[2].Line;
    if (first == last)
        return "line " + std::to_string(first);
    return "lines " + std::to_string(first) + "-" + std::to_string(last);
}

// A point's name, the text after its numbers, when it has one.
std::string NameText(const TInputPoint& point)
{
    const std::string name = PointName(point);
    return name.empty() ? std::string() : " \"" + ShownTitle(name) + "\"";
}

std::vector<std::string> DescribeInput(const TInput& input, const std::string& folder)
{
    // The title is cut before it is escaped, so the limit counts bytes of the file and no escape
    // is cut in half.
    std::vector<std::string> lines = {
        std::string(InputFileName) + " in " + folder,
        "line 1: title \"" + ShownTitle(input.Title.substr(0, ShownTitleLimit)) + "\"",
        "line " + std::to_string(input.GridSizeToken.Line) + ": grid size " + std::to_string(input.GridSize),
        "line " + std::to_string(input.ErrorScaleToken.Line) + ": error scale " + ShortestNumberText(input.ErrorScale),
        "line " + std::to_string(input.RefCountToken.Line) + ": reference points " + std::to_string(input.RefCount),
    };
    for (std::size_t p = 0; p < input.Points.size(); ++p) {
        const TInputPoint& point = input.Points[p];
        lines.push_back(LinesOf(point) + ": point " + std::to_string(p + 1) + " at " +
                        ShortestNumberText(point.Pos[0]) + " " + ShortestNumberText(point.Pos[1]) + " " +
                        ShortestNumberText(point.Pos[2]) + NameText(point));
    }
    lines.push_back(ValueRangeText(input.ErrorScale));
    return lines;
}

std::string PositiveRangeText(double errorScale)
{
    const double smallest = SmallestValue(errorScale);
    if (!(smallest <= LargestComputedError))
        return "values: every one is the cap 99.9999, since even the smallest possible, 2.5 x the error "
               "scale, is above 99.999; the picture is all blue";
    const long double largest = static_cast<long double>(errorScale) / NarrowestSpread;
    // A scale of 0.0005 gives at most 0.0005 / 0.00001 = 50, which is named; 0.02 would give 2000,
    // so the limit 99.999 stands instead.
    const std::string upTo = largest >= LargestComputedError ? "99.999" : "about " + ValueText(double(largest));
    std::string text = "values: from " + ValueText(smallest) + " (2.5 x the error scale) up to " + upTo +
                       ", and the cap 99.9999 where the points show no spread along an axis; ";
    // The 0.2 in the text is 0.5 x 0.4, the scale whose smallest value just reaches blue.
    if (smallest >= MapRampEnd)
        return text + "the picture is all blue (blue from 0.5 on): an error scale below 0.2 gives it contrast";
    // A scale so small that no computed value comes near blue uses only the
    // red end.
    const std::string top = largest < MapRampEnd ? "about " + ValueText(double(largest)) : std::string("0.5");
    return text + "the picture's colours run from red at 0 to blue at 0.5, so this scale uses " +
           ValueText(smallest) + " to " + top + " of them";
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
    // With a negative scale the widest spread gives the value nearest 0, so the range starts there
    // and falls: -0.02 starts at -0.05.
    return "values: from " + ValueText(SmallestValue(errorScale)) +
           " (2.5 x the error scale) downwards, and the cap 99.9999 where the points show no spread; "
           "every negative value shows as pure red";
}

TInputCheck CheckInput(TWorkState& state, const TReportOptions& options)
{
    TInputCheck check;
    TRunTrace trace;
    try {
        // The trace is declared outside the try block so that the handler can still report what
        // was recorded before the exception.
        ReadInput(state, &trace.Reading);
    } catch (const std::exception& error) {
        check.Report = ReportRun(trace, &error, options);
        return check;
    }
    check.Report = ReportRun(trace, nullptr, options);
    // The report has to be made first, as the description takes its folder from it.
    check.Lines = DescribeInput(trace.Reading.Input, check.Report.Folder);
    return check;
}

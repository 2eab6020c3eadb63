#include "app/input_warnings.h"

#include "core/number_syntax.h"
#include "core/small_file.h"

#include "output/map_picture.h"
#include "output/shortest_number.h"
#include "output/slice_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include <sys/stat.h>

namespace {

// The largest slice the map picture shows.
constexpr int LastPictureSlice = MapSliceStep * (MapColumns - 1);
// More separate runs of leftover files than this per axis are named by their
// first and last file only.
constexpr std::size_t NamedRunsPerAxis = 3;
// Lines named in one warning; the rest are counted.
constexpr std::size_t NamedLines = 3;
// Points outside the grid named one by one; the rest in one warning.
constexpr std::size_t NamedOutsidePoints = 5;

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

// Lines are counted from 1, so 0 marks a token that the reader never came to.
bool Reached(const TInputToken& token) { return token.Line > 0; }
// The file had ended where this value's token should have stood.
bool Missing(const TInputToken& token) { return Reached(token) && token.Text.empty(); }
// Looks at the text, not the value: a coordinate typed as 0 is complete, one that merely reads as
// 0 is not.
bool Complete(const TInputPoint& point)
{
    return !point.Tokens[0].Text.empty() && !point.Tokens[1].Text.empty() && !point.Tokens[2].Text.empty();
}

// A file whose lines end in CR alone is one long line 1, the title.
std::string CrAloneNote(const TInput& input)
{
    // Asked only when the grid size is missing, which is where a file that is all one line ends.
    // The note is added to that warning and is never given alone.
    if (input.Title.find('\r') == std::string::npos)
        return {};
    return " (its lines end in CR alone, which ends no line: use LF or CR LF)";
}

std::string EarlyEndWarning(const TInput& input)
{
    // The values are tested in file order and the first missing one decides, since everything
    // after it is missing too. So there is one warning at most.
    if (Missing(input.GridSizeToken))
        return At(input.GridSizeToken.Line) +
               "the file ends before the grid size: it, the error scale and the reference point count read as 0" +
               CrAloneNote(input);
    if (Missing(input.ErrorScaleToken))
        return At(input.ErrorScaleToken.Line) +
               "the file ends before the error scale: it and the reference point count read as 0";
    if (Missing(input.RefCountToken))
        return At(input.RefCountToken.Line) +
               "the file ends before the reference point count: it reads as 0, so no point is read";
    // Counts the full points before the first incomplete one. With 5 points asked for and the file
    // ending after the x of the third, `complete` is 2 and `c` becomes 1, which gives "inside
    // reference point 3 of 5".
    long long complete = 0;
    for (const TInputPoint& point : input.Points) {
        if (!Complete(point)) {
            std::size_t c = 0;
            // Needs no bound, because an incomplete point has at least one empty token.
            while (!point.Tokens[c].Text.empty())
                ++c;
            // A value the reading failed on leaves the rest unread, not
            // missing: the failure says what happened.
            if (!Missing(point.Tokens[c]))
                return {};
            const std::string count = std::to_string(input.RefCount);
            // Not even x was there, so the file ended between two points and not inside one.
            if (c == 0)
                return At(point.Tokens[c].Line) + "the file ends after " + std::to_string(complete) + " of the " +
                       count + " reference points: the missing ones read as (0, 0, 0)";
            // False when the broken point is the last one asked for; then no points after it are
            // mentioned.
            const bool later = complete + 1 < input.RefCount;
            return At(point.Tokens[c].Line) + "the file ends inside reference point " +
                   std::to_string(complete + 1) + " of " + count + ": its missing coordinates read as 0" +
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
    // Counts the numbers that share the line of x. The caller passes complete points only, so all
    // three tokens have a text and a line.
    while (onLine < 3 && point[std::size_t(onLine)].Line == line)
        ++onLine;
    if (onLine == 3)
        return {};
    std::vector<std::string> taken, lines;
    for (int c = onLine; c < 3; ++c) {
        taken.push_back(Names[c]);
        std::string from = std::to_string(point[std::size_t(c)].Line);
        // Line numbers do not go down within a point, so comparing with the last entry is enough
        // to avoid naming a line twice.
        if (lines.empty() || lines.back() != from)
            lines.push_back(from);
    }
    // Only the last line can have a skipped rest: the ones before it ran out of numbers, which is
    // why the reading went on.
    const std::string last = lines.back();
    return At(line) + "reference point " + std::to_string(index + 1) + " has only " +
           Plural(onLine, "number", "numbers") + " on its line: its " + JoinedList(taken) +
           (taken.size() == 1 ? " was" : " were") + " taken from " + (lines.size() == 1 ? "line " : "lines ") +
           JoinedList(lines) + ", and the rest of line " + last + " was skipped";
}

void AddValueWarnings(const TInput& input, bool pictureShown, std::vector<std::string>& warnings)
{
    const int grid = input.GridSize;
    // The other warnings speak of values and colours, and without a grid there are none, so this
    // one stands alone.
    if (grid <= 0) {
        warnings.push_back(At(input.GridSizeToken.Line) + "grid size " + std::to_string(grid) +
                           ": there is no grid point, so nothing is computed and no slice file is written");
        return;
    }
    if (!(input.ErrorScale > 0))
        warnings.push_back(At(input.ErrorScaleToken.Line) + "error scale " + ShortestNumberText(input.ErrorScale) +
                           " is not above 0: the values come out 0 or below and show as pure red, "
                           "the colour of the best values");
    if (input.RefCount < 2)
        warnings.push_back(At(input.RefCountToken.Line) +
                           Plural(input.RefCount, "reference point", "reference points") +
                           ": with fewer than two there is no spread, so every value is the cap 99.9999");
    // Slices run from 0 to grid - 1, so the last picture column has data only if the grid is
    // larger than its slice number.
    if (pictureShown && grid <= LastPictureSlice) {
        // Rounds the grid size up to a multiple of the step, which is the first column without
        // data. With a step of 10, a grid of 45 gives (45 + 9) / 10 * 10 = 50, and a grid of 50
        // gives 50 as well.
        const int first = (grid + MapSliceStep - 1) / MapSliceStep * MapSliceStep;
        const bool one = first == LastPictureSlice;
        const std::string columns = one ? "column for slice " + std::to_string(first) + " lies"
                                        : "columns for slices " + std::to_string(first) + " to " +
                                              std::to_string(LastPictureSlice) + " lie";
        warnings.push_back(At(input.GridSizeToken.Line) + "grid size " + std::to_string(grid) + " is below " +
                           std::to_string(LastPictureSlice + 1) + ": the picture's " + columns +
                           " beyond the grid and " + (one ? "shows" : "show") + " earlier or zero values");
    }
}

// "11", "11 and 12", "11, 12, 15 and 20 others"; "at least 20 others"
// when `more` may lie beyond them.
std::string LineList(const std::vector<int>& lines, bool more = false)
{
    std::vector<std::string> named;
    // Five lines become three named ones and "2 others", which JoinedList then links with "and".
    for (std::size_t l = 0; l < lines.size() && l < NamedLines; ++l)
        named.push_back(std::to_string(lines[l]));
    if (lines.size() > NamedLines)
        named.push_back((more ? "at least " : "") + std::to_string(lines.size() - NamedLines) + " others");
    return JoinedList(named);
}

// Lines after the last point that hold three numbers: most likely points
// the count on line 4 was not raised for.
std::string UnreadPointsWarning(const TInput& input)
{
    const std::vector<int>& lines = input.UnreadPointLines;
    if (lines.empty())
        return {};
    const bool one = lines.size() == 1;
    const std::string holds = one ? " holds a point" : " hold points";
    const std::string countLine = "line " + std::to_string(input.RefCountToken.Line);
    const std::string count = std::to_string(input.RefCount);
    // A count of 0 or below asks for no points at all, so "beyond the 0" is avoided and the count
    // is shown in brackets.
    const std::string asked = input.RefCount > 0 ? holds + " beyond the " + count + " that " + countLine + " asks for"
                                                 : holds + ", but " + countLine + " asks for none (" + count + ")";
    // Only the start of a long tail is looked at.
    return "Input.txt " + std::string(one ? "line " : "lines ") + LineList(lines, input.TailCut) + asked +
           (one ? "; it is not read" : "; they are not read");
}

std::string PositionText(const TPoint3& pos)
{
    return "(" + ShortestNumberText(pos[0]) + ", " + ShortestNumberText(pos[1]) + ", " +
           ShortestNumberText(pos[2]) + ")";
}

// How far a coordinate lies beyond an edge, to ten digits: "1 ", "6.3 ";
// nothing for an infinite one.
std::string DistanceText(long double distance)
{
    // With no number returned, the sentence reads "is above 99" and names no infinite distance.
    if (std::isinf(distance))
        return {};
    char text[32];
    // Ten digits hide the rounding left by the subtraction: 105.3 - 99 is stored as about
    // 6.299999999999997 and comes out as 6.3. to_chars writes no terminating zero, so the string
    // is built from the two ends.
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, double(distance), std::chars_format::general, 10);
    return std::string(text, end.ptr) + " ";
}

// Which coordinates of `pos` lie outside 0 .. last, on which side and how
// far, or "".
std::string OutsideSides(const TPoint3& pos, int last)
{
    static constexpr const char* Names[] = {"x", "y", "z"};
    std::vector<std::string> sides;
    for (std::size_t c = 0; c < 3; ++c) {
        const std::string named = "its " + std::string(Names[c]) + " " + ShortestNumberText(pos[c]) + " is ";
        // Both edges belong to the box, so 0 and `last` themselves are inside. With `last` 99, an
        // x of 105.3 gives "its x 105.3 is 6.3 above 99".
        if (pos[c] < 0)
            sides.push_back(named + DistanceText(-static_cast<long double>(pos[c])) + "below 0");
        else if (pos[c] > last)
            sides.push_back(named + DistanceText(static_cast<long double>(pos[c]) - last) + "above " +
                            std::to_string(last));
    }
    return JoinedList(sides);
}

// Points may lie anywhere, but a point outside the grid is often a typing
// slip or a grid size that was not raised.
void AddOutsideWarnings(const TInput& input, std::vector<std::string>& warnings)
{
    // Without a grid there is no box, and `last` would be negative.
    if (input.GridSize <= 0)
        return;
    const int last = input.GridSize - 1;
    // The indices are gathered before anything is written, because the closing warning needs to
    // know how many points are left over.
    std::vector<std::size_t> outside;
    for (std::size_t p = 0; p < input.Points.size(); ++p) {
        const TInputPoint& point = input.Points[p];
        // A coordinate the file did not give reads as 0, so an incomplete point is not judged by
        // its position. An empty text from OutsideSides means that the point is inside.
        if (Complete(point) && !OutsideSides(point.Pos, last).empty())
            outside.push_back(p);
    }
    for (std::size_t n = 0; n < outside.size() && n < NamedOutsidePoints; ++n) {
        const std::size_t p = outside[n];
        const TInputPoint& point = input.Points[p];
        warnings.push_back(At(point.Tokens[0].Line) + "reference point " + std::to_string(p + 1) + " at " +
                           PositionText(point.Pos) + " lies outside the grid's box, 0 to " +
                           std::to_string(last) + " on each axis: " + OutsideSides(point.Pos, last));
    }
    // With seven points outside, five have their own warning and the other two share this one,
    // each given by the line of its x.
    if (outside.size() > NamedOutsidePoints) {
        std::vector<int> lines;
        for (std::size_t n = NamedOutsidePoints; n < outside.size(); ++n)
            lines.push_back(input.Points[outside[n]].Tokens[0].Line);
        const std::size_t more = outside.size() - NamedOutsidePoints;
        warnings.push_back("Input.txt " + std::string(more == 1 ? "line " : "lines ") + LineList(lines) + ": " +
                           Plural(long(more), "more reference point lies", "more reference points lie") +
                           " outside the grid's box, 0 to " + std::to_string(last) + " on each axis");
    }
}

// An exact comparison of values: 1 and 1.0 match, as do 0 and -0, but points that only lie close
// together do not.
bool SamePosition(const TPoint3& a, const TPoint3& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// A point where an earlier one lies sees every point in the same direction
// as that one: it adds nothing to any spread. Points the file ended before
// have their own warning.
void AddSamePositionWarnings(const TInput& input, std::vector<std::string>& warnings)
{
    // Stops at the first incomplete point, as the file gave nothing after it. The first point has
    // no earlier one to match, so the loop starts with the second.
    for (std::size_t p = 1; p < input.Points.size() && Complete(input.Points[p]); ++p) {
        const TInputPoint& point = input.Points[p];
        for (std::size_t q = 0; q < p; ++q) {
            if (!SamePosition(point.Pos, input.Points[q].Pos))
                continue;
            warnings.push_back(At(point.Tokens[0].Line) + "reference point " + std::to_string(p + 1) + " lies at " +
                               PositionText(point.Pos) + ", where reference point " + std::to_string(q + 1) +
                               " on line " + std::to_string(input.Points[q].Tokens[0].Line) +
                               " lies: it adds nothing to the spread");
            // Only the earliest match is named, so each point gets one warning at most: of three
            // equal points, the second and the third both refer to the first.
            break;
        }
    }
}

void AddPointWarnings(const TInput& input, std::vector<std::string>& warnings)
{
    if (std::string unread = UnreadPointsWarning(input); !unread.empty())
        warnings.push_back(unread);
    AddOutsideWarnings(input, warnings);
    AddSamePositionWarnings(input, warnings);
}

// How the file's lines were read: point lines short of numbers, a file
// that ends early.
// A number whose run of characters went on beyond the most its kind may
// take: a run reads only its first characters, as a different number.
void AddCutNumberWarnings(const TInput& input, std::vector<std::string>& warnings)
{
    for (const TInputValue& value : InputValues(input)) {
        if (!value.Token->Cut)
            continue;
        const int limit = value.Integer ? IntegerTokenLimit : RealTokenLimit;
        const bool onItsOwnLine = value.Token == &input.GridSizeToken || value.Token == &input.ErrorScaleToken ||
                                  value.Token == &input.RefCountToken;
        const bool lastOfAPoint = std::any_of(input.Points.begin(), input.Points.end(),
                                              [&](const TInputPoint& p) { return value.Token == &p.Tokens[2]; });
        const char* rest = onItsOwnLine   ? "the rest of the line is skipped"
                           : lastOfAPoint ? "the rest stays on the line as the text after the point"
                                          : "the rest is read as the next number";
        warnings.push_back("Input.txt line " + std::to_string(value.Token->Line) + ": a number longer than the " +
                           std::to_string(limit) + " characters " + (value.Integer ? "an integer" : "a real") +
                           " may have: only its first " + std::to_string(limit) + " ('" +
                           ShownToken(value.Token->Text) + "') are read, and " + rest);
    }
}

// Text saved as UTF-16 (what some editors call "Unicode") has a NUL byte
// beside each ASCII character, so its numbers read as something else
// altogether, often a grid size of 1; every other warning then misleads.
std::string Utf16Warning(const TInput& input)
{
    const std::string& title = input.Title;
    const bool mark = HasUtf16Mark(title);
    if (!mark && title.find('\0') == std::string::npos)
        return {};
    return "Input.txt line 1: the file looks like UTF-16 text (" +
           std::string(mark ? "it starts with a UTF-16 byte order mark" : "its first line holds NUL bytes") +
           "), as some editors save \"Unicode\": it is read byte by byte, so its numbers read wrong; save it as "
           "plain text (UTF-8 or ASCII)";
}

void AddShapeWarnings(const TInput& input, std::vector<std::string>& warnings)
{
    if (std::string utf16 = Utf16Warning(input); !utf16.empty())
        warnings.push_back(utf16);
    AddCutNumberWarnings(input, warnings);
    for (std::size_t p = 0; p < input.Points.size(); ++p) {
        if (!Complete(input.Points[p]))
            break;
        if (std::string shortLine = ShortLineWarning(input.Points[p].Tokens, p); !shortLine.empty())
            warnings.push_back(shortLine);
    }
    if (std::string end = EarlyEndWarning(input); !end.empty())
        warnings.push_back(end);
}

bool IsRegularFile(const std::string& name)
{
    struct stat info;
    // stat follows links, so a link to a regular file counts as a slice file. A folder with such a
    // name does not.
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The leftover files of one axis as runs of consecutive slices.
std::vector<std::string> LeftoverRuns(int axis, int from)
{
    std::vector<std::pair<int, int>> runs;
    // Slices below `from` belong to the current grid and are no leftovers. The search ends at the
    // largest grid a run accepts.
    for (int k = from; k < MaxGridSize; ++k) {
        if (!IsRegularFile(SliceFileName(axis, k)))
            continue;
        // A slice joins the last run only if it follows it directly: 50, 51 and 53 give the runs
        // 50-51 and 53-53.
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
        // The range from the first to the last file has gaps in it, hence "some of".
        named.push_back("some of " + name(runs.front().first, runs.back().second));
        return named;
    }
    for (const auto& [first, last] : runs)
        named.push_back(name(first, last));
    return named;
}

}  // namespace

std::vector<std::string> InputWarnings(const TInput& input, const TWarningScope& scope)
{
    std::vector<std::string> warnings;
    AddShapeWarnings(input, warnings);
    if (!scope.InputRead)
        return warnings;
    AddValueWarnings(input, scope.PictureShown, warnings);
    AddPointWarnings(input, warnings);
    return warnings;
}

std::vector<std::string> InputReadingWarnings(const TInput& input)
{
    std::vector<std::string> warnings;
    AddShapeWarnings(input, warnings);
    if (std::string unread = UnreadPointsWarning(input); !unread.empty())
        warnings.push_back(unread);
    AddSamePositionWarnings(input, warnings);
    return warnings;
}

std::string LeftoverSliceWarning(int gridSize)
{
    // A grid of 0 or below writes no slice, so each slice file found is a leftover, and the search
    // must not start at a negative number.
    const int from = gridSize > 0 ? gridSize : 0;
    std::vector<std::string> named;
    for (int axis = AxisX; axis <= AxisZ; ++axis)
        for (std::string& run : LeftoverRuns(axis, from))
            named.push_back(std::move(run));
    if (named.empty())
        return {};
    // A single entry may still stand for several files. A range contains blanks, as in "X050.txt
    // to X060.txt", and a lone file name does not, which decides between "is" and "are".
    const bool one = named.size() == 1 && named[0].find(' ') == std::string::npos;
    return JoinedList(named) + (one ? " is" : " are") + " from an earlier, larger grid: grid size " +
           std::to_string(gridSize) + (one ? " leaves it as it is" : " leaves them as they are");
}

std::string ShownToken(const std::string& token)
{
    std::string shown;
    for (unsigned char byte : token) {
        // The quote and the backslash are escaped as well, because the callers put the token
        // between single quotes: a'b becomes a\x27b. Bytes outside ASCII are escaped too, so a
        // no-break space pasted into a number becomes visible.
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

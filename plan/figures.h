// A layout's figures over the region: for a map row, the statistics of its
// values at the region's grid points (nearest rank, as the summary table
// has them), and the goal measure that ranks layouts.
#pragma once

#include "output/region_statistics.h"
#include "plan/room.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TFigures {
    int Row = 4;  // TMapRow
    double Threshold = 0.1;
    TValueStatistics Values;
};

// The figures of row `row` from its values at the region's points.
TFigures FiguresOf(int row, std::span<const double> values, double threshold);

// A measure of a layout, enough to rank it: for share the count at or
// below the threshold out of the points, for the others the value.
struct TScore {
    TMeasure Measure = TMeasure::P95;
    double Value = 0;
    long long AtOrBelow = 0, Points = 0;
};

TScore ScoreOf(const TFigures& figures, TMeasure measure);
// Only the measure, from the values: what the search for a better layout
// needs of each candidate.
TScore ScoreOfValues(std::span<const double> values, TMeasure measure, double threshold);

// Strictly better: a lower value, or for share a larger fraction (compared
// exactly, so regions of different sizes compare too).
bool Better(const TScore& a, const TScore& b);

// A value as a person reads it: with 4 decimals, exactly as the slice
// files show it ("0.0712", "99.9999").
std::string ValueText(double value);
// The measure as a person reads it: ValueText, the share as "0.8123".
std::string ScoreText(const TScore& score);
// "XYZ p95", "X share at or below 0.1".
std::string GoalText(int row, TMeasure measure, double threshold);

// Text padded with blanks on the right to `width` characters, as a
// terminal shows UTF-8 text (a name "Tür" is three wide); a text as wide as
// its column or wider still gets one blank, so that columns never run
// together (a value of a negative scale, -12009.9364).
std::string Padded(std::string text, std::size_t width);
std::size_t ShownWidth(std::string_view text);
// A name on one line of a table: tabs, line ends and the other control
// bytes as blanks.
std::string ControlBytesAsBlanks(std::string text);
// "a", "a and b", "a, b and c".
std::string JoinedWords(const std::vector<std::string>& words);
// The figures in the columns of a table a person reads: worst, p95,
// median (4 decimals, as the slice files have them) and the share at or
// below the threshold; "no points" for an empty region.
std::string FiguresColumns(const TFigures& figures);
// Their heading: "worst     p95       median    share at or below 0.1".
std::string FiguresColumnsHeading(double threshold);
// The figures in the columns axis,points,min,median,p95,max,
// share_at_or_below,threshold (numbers as in the summary table).
inline constexpr const char* FiguresCsvHeader = "axis,points,min,median,p95,max,share_at_or_below,threshold";
std::string FiguresCsvFields(const TFigures& figures);

// A field of a CSV line: quoted (quotes doubled) when it holds a comma, a
// quote or a line end.
std::string CsvField(std::string_view text);

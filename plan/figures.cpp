/*
 * Turns a map row's values into statistics, reduces those to a score for one goal measure, and
 * writes both as table, CSV or message text. A score comes either from finished statistics or
 * straight from the values, where just the one measure is computed; Better then ranks two scores
 * of the same measure. The functions share no state, and the text helpers work on their own
 * copies.
 */
#include "plan/figures.h"

#include "output/map_rows.h"
#include "output/shortest_number.h"
#include "output/slice_value_format.h"

#include <algorithm>

TFigures FiguresOf(int row, std::span<const double> values, double threshold)
{
    return {row, threshold, StatisticsOf(values, threshold)};
}

TScore ScoreOf(const TFigures& figures, TMeasure measure)
{
    const TValueStatistics& v = figures.Values;
    // The counts are filled in for every measure, but Value stays 0 for the share, which is ranked
    // and printed from the counts.
    TScore score{measure, 0, v.AtOrBelow, v.Points};
    switch (measure) {
    case TMeasure::Worst: score.Value = v.Max; break;
    case TMeasure::P95: score.Value = v.P95; break;
    case TMeasure::Median: score.Value = v.Median; break;
    case TMeasure::Share: break;
    }
    return score;
}

TScore ScoreOfValues(std::span<const double> values, TMeasure measure, double threshold)
{
    TScore score{measure, 0, 0, static_cast<long long>(values.size())};
    // With no values the score keeps Value 0 and 0 points; reading values[0] or taking a rank
    // below needs at least one.
    if (values.empty())
        return score;
    switch (measure) {
    case TMeasure::Worst:
        score.Value = values[0];
        for (double v : values)
            score.Value = v > score.Value ? v : score.Value;
        break;
    case TMeasure::P95:
    case TMeasure::Median:
        // The rank counts from 1 and the index from 0: for 200 values p95 is rank 190, index 189.
        score.Value = ValueAtIndex(values, NearestRank(values.size(), measure == TMeasure::P95 ? 95 : 50) - 1);
        break;
    case TMeasure::Share:
        for (double v : values)
            score.AtOrBelow += v <= threshold;
        break;
    }
    return score;
}

bool Better(const TScore& a, const TScore& b)
{
    // Cross-multiplying avoids division and its rounding: 3 of 4 beats 5 of 8 since 24 > 20. With
    // 0 points on either side both products are 0, so neither is better.
    if (a.Measure == TMeasure::Share)
        return a.AtOrBelow * b.Points > b.AtOrBelow * a.Points;  // counts of at most 10^6 points
    return a.Value < b.Value;
}

std::string ValueText(double value)
{
    const std::string text = SliceValueText(value);
    // For a text without a non-blank, find_first_not_of gives npos, on which substr would throw;
    // the min turns that into an empty result.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::string ScoreText(const TScore& score)
{
    if (score.Measure == TMeasure::Share)
        return ShareText(score.AtOrBelow, score.Points);
    return ValueText(score.Value);
}

std::string GoalText(int row, TMeasure measure, double threshold)
{
    std::string text = std::string(MapRowInfo(row).Word) + " " + MeasureWord(measure);
    if (measure == TMeasure::Share)
        text += " at or below " + ShortestNumberText(threshold);
    return text;
}

std::size_t ShownWidth(std::string_view text)
{
    // UTF-8: every byte but those that go on a character starts one.
    return std::size_t(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Padded(std::string text, std::size_t width)
{
    const std::size_t shown = ShownWidth(text);
    text.append(shown < width ? width - shown : 1, ' ');
    return text;
}

std::string ControlBytesAsBlanks(std::string text)
{
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, so below
    // 0x20, and be blanked.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return text;
}

std::string JoinedWords(const std::vector<std::string>& words)
{
    std::string text;
    for (std::size_t w = 0; w < words.size(); ++w)
        text += (w == 0 ? "" : w + 1 == words.size() ? " and " : ", ") + words[w];
    return text;
}

namespace {

// Shared by the figures and their heading, so that the two line up.
constexpr std::size_t ValueColumn = 10;

}  // namespace

std::string FiguresColumns(const TFigures& figures)
{
    const TValueStatistics& v = figures.Values;
    if (v.Points <= 0)
        return "no points";
    return Padded(ValueText(v.Max), ValueColumn) + Padded(ValueText(v.P95), ValueColumn) +
           Padded(ValueText(v.Median), ValueColumn) + ShareText(v.AtOrBelow, v.Points);
}

std::string FiguresColumnsHeading(double threshold)
{
    return Padded("worst", ValueColumn) + Padded("p95", ValueColumn) + Padded("median", ValueColumn) +
           "share at or below " + ShortestNumberText(threshold);
}

std::string FiguresCsvFields(const TFigures& figures)
{
    // The order must match FiguresCsvHeader, with StatisticsFields supplying the six fields from
    // points to share_at_or_below.
    return std::string(MapRowInfo(figures.Row).Word) + "," + StatisticsFields(figures.Values) + "," +
           ShortestNumberText(figures.Threshold);
}

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string field = "\"";
    for (char c : text)
        field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}

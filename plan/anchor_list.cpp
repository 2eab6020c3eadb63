#include "plan/anchor_list.h"

#include "core/number_syntax.h"
#include "core/small_file.h"
#include "core/value_rules.h"
#include "plan/figures.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A tab within a name becomes a blank; a name that starts with a quote is
// quoted, its quotes doubled, as spreadsheets read a field that starts so.
std::string ListName(std::string name)
{
    std::replace(name.begin(), name.end(), '\t', ' ');
    if (!name.starts_with('"'))
        return name;
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

struct TTextLine {
    int Number = 0;  // from 1, as an editor counts
    std::string_view Text;
};

// The lines that are not blank, the first `most` of them: what lies after
// them can only be more anchors than a layout holds.
std::vector<TTextLine> LinesOf(std::string_view text, std::size_t most)
{
    std::vector<TTextLine> lines;
    for (int number = 1; !text.empty() && lines.size() < most; ++number) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        if (!Trimmed(text.substr(0, end)).empty())
            lines.push_back({number, text.substr(0, end)});
        std::size_t next = end;
        if (next < text.size())
            next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        text.remove_prefix(next);
    }
    return lines;
}

// A field in quotes from `at` (as spreadsheets quote one with a separator
// or a quote in it), "" standing for one quote, and where it ends; nullopt
// where no closing quote ends the field (before the separator, or with
// blanks apart a blank), which is then taken as it is.
std::optional<std::pair<std::string, std::size_t>> QuotedField(std::string_view line, std::size_t at, char separator)
{
    std::string field;
    for (++at; at < line.size(); ++at) {
        if (line[at] != '"') {
            field += line[at];
        } else if (at + 1 < line.size() && line[at + 1] == '"') {
            field += '"';
            ++at;
        } else {
            std::size_t end = at + 1;
            if (separator == ' ')
                return end == line.size() || IsBlank(line[end]) ? std::optional(std::pair{field, end}) : std::nullopt;
            while (end < line.size() && line[end] == ' ')
                ++end;
            if (end < line.size() && line[end] != separator)
                return std::nullopt;
            return std::pair{field, end};
        }
    }
    return std::nullopt;
}

std::vector<std::string> BlankApartFields(std::string_view line)
{
    std::vector<std::string> fields;
    for (std::string_view rest = Trimmed(line); !rest.empty(); rest = Trimmed(rest)) {
        if (rest.front() == '"') {
            if (const auto quoted = QuotedField(rest, 0, ' ')) {
                fields.push_back(quoted->first);
                rest.remove_prefix(quoted->second);
                continue;
            }
        }
        const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
        // "2.5 m" is one length.
        if (rest.substr(0, end) == "m" && !fields.empty())
            fields.back() += " m";
        else
            fields.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return fields;
}

std::vector<std::string> FieldsOf(std::string_view line, char separator)
{
    if (separator == ' ')
        return BlankApartFields(line);
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        std::size_t start = at;
        while (start < line.size() && line[start] == ' ')
            ++start;
        std::optional<std::pair<std::string, std::size_t>> quoted;
        if (start < line.size() && line[start] == '"')
            quoted = QuotedField(line, start, separator);
        const std::size_t end = quoted ? quoted->second : std::min(line.find(separator, at), line.size());
        fields.emplace_back(quoted ? std::string_view(quoted->first) : Trimmed(line.substr(at, end - at)));
        if (end == line.size())
            break;
        at = end + 1;
    }
    // A spreadsheet's export may end its lines with empty cells.
    while (fields.size() > 1 && fields.back().empty())
        fields.pop_back();
    return fields;
}

// A first line is a heading where it has no digit at all ("name  x (m)
// y (m)  z (m)", "Anchors"): a line with numbers that is no anchor is
// refused, never skipped unseen.
bool IsHeading(std::string_view line)
{
    return std::none_of(line.begin(), line.end(), IsDigit);
}

// Spreadsheets copy cells apart by tabs; a text file in a spreadsheet's
// other forms has semicolons (where the comma is the decimal mark) or
// commas; a hand-typed list without tabs, blanks. The first of them in
// the text that gives every line but a heading a place's three fields (and
// some line one) is the one, so that a name may hold the others ("post;
// north" in a list apart by commas). Where none does, the first in the
// text, and its lines say what is wrong.
char SeparatorOf(std::string_view text, const std::vector<TTextLine>& lines)
{
    const auto fits = [&](char separator) {
        bool first = true, places = false;
        for (const TTextLine& line : lines) {
            const bool place = FieldsOf(line.Text, separator).size() >= 3;
            if (!place && !(first && IsHeading(line.Text)))
                return false;
            places = places || place;
            first = false;
        }
        return places;
    };
    // A text with tabs comes from a spreadsheet: its cells are the fields.
    const bool tabs = text.find('\t') != std::string_view::npos;
    for (char separator : {'\t', ';', ',', ' '})
        if (text.find(separator) != std::string_view::npos && !(separator == ' ' && tabs) && fits(separator))
            return separator;
    for (char separator : {'\t', ';', ','})
        if (text.find(separator) != std::string_view::npos)
            return separator;
    return ' ';
}

// A name from elsewhere stays on its line and shows as text. Of several
// fields, a leading number (the anchor's number in a copied table) is
// dropped.
std::string NameOf(const std::vector<std::string>& fields)
{
    std::size_t first = 0;
    if (fields.size() >= 2 && !fields[0].empty() && std::all_of(fields[0].begin(), fields[0].end(), IsDigit))
        first = 1;
    std::string name;
    for (std::size_t f = first; f < fields.size(); ++f) {
        if (fields[f].empty())
            continue;
        if (!name.empty())
            name += ' ';
        name += fields[f];
    }
    return std::string(Trimmed(ControlBytesAsBlanks(name)));
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

// What a heading's cell says of a column of places: the axis it names
// ("x", "X (m)", "y [m]", "z_m"), with the unit in brackets where one is
// given; -1 for a column of something else.
struct THeadingCell {
    int Axis = -1;
    std::string Unit;
};

THeadingCell HeadingCellOf(std::string_view cell)
{
    const std::string text = Lowered(Trimmed(cell));
    if (text.empty() || text[0] < 'x' || text[0] > 'z')
        return {};
    const int axis = text[0] - 'x';
    const std::string_view rest = Trimmed(std::string_view(text).substr(1));
    if (rest.empty() || rest == "m" || rest == "_m" || rest == "/m")
        return {axis, ""};
    if ((rest.front() == '(' && rest.back() == ')') || (rest.front() == '[' && rest.back() == ']'))
        return {axis, std::string(Trimmed(rest.substr(1, rest.size() - 2)))};
    return {};
}

// The columns a heading of cells names: x, y and z (the first of each), and
// a column headed "name". Where it does not name all three, the places are
// a line's last three fields.
struct THeadingColumns {
    std::size_t Place[3] = {};
    std::string PlaceHeading[3];
    std::optional<std::size_t> Name;
};

std::optional<THeadingColumns> ColumnsOf(const std::vector<std::string>& heading)
{
    THeadingColumns columns;
    bool found[3] = {};
    for (std::size_t c = 0; c < heading.size(); ++c) {
        const THeadingCell cell = HeadingCellOf(heading[c]);
        if (cell.Axis >= 0 && !found[cell.Axis]) {
            found[cell.Axis] = true;
            columns.Place[cell.Axis] = c;
            columns.PlaceHeading[cell.Axis] = heading[c];
        } else if (!columns.Name && Lowered(Trimmed(heading[c])) == "name") {
            columns.Name = c;
        }
    }
    if (!found[0] || !found[1] || !found[2])
        return std::nullopt;
    return columns;
}

// A heading that names a place's column in another unit than metres.
std::optional<std::string> HeadingUnitProblem(const std::vector<std::string>& heading)
{
    for (const std::string& cell : heading) {
        const std::string unit = HeadingCellOf(cell).Unit;
        if (!unit.empty() && unit != "m" && unit != "metres" && unit != "meters")
            return "the heading's '" + cell.substr(0, 40) + "' is not in metres: the list takes places in metres";
    }
    return std::nullopt;
}

// A line's place fields and name fields: in the heading's columns, or the
// last three fields and those before them.
struct TLineFields {
    std::string Place[3];
    std::vector<std::string> Name;
};

TLineFields SplitByColumns(const std::vector<std::string>& fields, const THeadingColumns& columns)
{
    TLineFields split;
    for (int axis = 0; axis < 3; ++axis)
        split.Place[axis] = fields[columns.Place[axis]];
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const bool place = f == columns.Place[0] || f == columns.Place[1] || f == columns.Place[2];
        if (columns.Name ? f == *columns.Name : !place)
            split.Name.push_back(fields[f]);
    }
    return split;
}

// Which of a line's last three fields is x, y and z.
using TEndOrder = std::array<std::size_t, 3>;
constexpr TEndOrder InOrder = {0, 1, 2};

TLineFields SplitAtTheEnd(const std::vector<std::string>& fields, const TEndOrder& order = InOrder)
{
    TLineFields split;
    const std::size_t names = fields.size() - 3;
    for (int axis = 0; axis < 3; ++axis)
        split.Place[axis] = fields[names + order[std::size_t(axis)]];
    split.Name.assign(fields.begin(), fields.begin() + std::ptrdiff_t(names));
    return split;
}

// A heading apart by blanks: "x (m)" is one cell.
std::vector<std::string> BlankApartHeadingCells(const std::vector<std::string>& fields)
{
    std::vector<std::string> cells;
    for (const std::string& field : fields) {
        if (!cells.empty() && (field.starts_with('(') || field.starts_with('[')))
            cells.back() += " " + field;
        else
            cells.push_back(field);
    }
    return cells;
}

// The order of x, y and z where a heading of `cells` cells names them last
// ("name z y x"); nullopt where another column follows one of them.
std::optional<TEndOrder> EndOrderOf(const THeadingColumns& columns, std::size_t cells)
{
    TEndOrder order = {};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (columns.Place[axis] + 3 < cells)
            return std::nullopt;
        order[axis] = columns.Place[axis] + 3 - cells;
    }
    return order;
}

// Where a line's place and name are: in the columns a heading of cells
// names, else its last three fields, in the order a heading apart by blanks
// gives them.
struct TLinePlaces {
    std::optional<THeadingColumns> Columns;
    TEndOrder EndOrder = InOrder;

    TLineFields Split(const std::vector<std::string>& fields) const
    {
        return Columns ? SplitByColumns(fields, *Columns) : SplitAtTheEnd(fields, EndOrder);
    }
};

// What a heading's `fields` say of the lines after it.
TOutcome<TLinePlaces> PlacesOfHeading(const std::vector<std::string>& fields, char separator)
{
    const std::vector<std::string> cells = separator == ' ' ? BlankApartHeadingCells(fields) : fields;
    if (const std::optional<std::string> problem = HeadingUnitProblem(cells))
        return Problem(*problem);
    TLinePlaces places;
    places.Columns = ColumnsOf(cells);
    if (!places.Columns || separator != ' ')
        return places;
    const std::optional<TEndOrder> order = EndOrderOf(*places.Columns, cells.size());
    if (!order)
        return Problem("the heading names x, y and z before another column, but in a list apart by blanks a name "
                       "may hold blanks, so the places must come last (or part the cells by tabs, semicolons or "
                       "commas)");
    return TLinePlaces{std::nullopt, *order};
}

// UTF-16 bytes (after the byte order mark) as UTF-8; a code unit without
// its pair, or a last odd byte, becomes U+FFFD, which no number holds.
std::string Utf8OfUtf16(std::string_view bytes, bool bigEndian)
{
    const auto unit = [&](std::size_t at) {
        const unsigned first = static_cast<unsigned char>(bytes[at]);
        const unsigned second = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    std::string text;
    const auto append = [&text](unsigned code) {
        if (code < 0x80) {
            text += char(code);
        } else if (code < 0x800) {
            text += char(0xC0 | code >> 6);
            text += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += char(0xE0 | code >> 12);
            text += char(0x80 | (code >> 6 & 0x3F));
            text += char(0x80 | (code & 0x3F));
        } else {
            text += char(0xF0 | code >> 18);
            text += char(0x80 | (code >> 12 & 0x3F));
            text += char(0x80 | (code >> 6 & 0x3F));
            text += char(0x80 | (code & 0x3F));
        }
    };
    constexpr unsigned Replacement = 0xFFFD;
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const unsigned code = unit(at);
        const bool high = code >= 0xD800 && code < 0xDC00, low = code >= 0xDC00 && code < 0xE000;
        if (high && at + 3 < bytes.size()) {
            const unsigned next = unit(at + 2);
            if (next >= 0xDC00 && next < 0xE000) {
                append(0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00));
                at += 2;
                continue;
            }
        }
        append(high || low ? Replacement : code);
    }
    if (at < bytes.size())
        append(Replacement);
    return text;
}

// Numbers with decimal commas apart by blanks ("1,5 2,5 3") read as a list
// apart by commas, so a field holds a blank; the message shows the line as
// it should be typed.
std::string DecimalCommaHint(const TTextLine& line, char separator, std::string_view field)
{
    if (separator != ',' || field.find(' ') == std::string_view::npos)
        return "";
    const std::optional<std::string> points = WithDecimalPoints(Trimmed(line.Text));
    if (!points || points->size() > 80)
        return "";
    return "; if its commas are decimal marks, write points, as '" + *points + "'";
}

std::string LineLabel(const TTextLine& line, const std::string& name)
{
    std::string label = "line " + std::to_string(line.Number);
    if (!name.empty())
        label += " (" + name.substr(0, 40) + ")";
    return label;
}

// Why a line's fields hold no place where `places` look for one.
std::optional<std::string> LineShapeProblem(const TTextLine& line, const std::vector<std::string>& fields,
                                            const TLinePlaces& places)
{
    if (const std::optional<THeadingColumns>& columns = places.Columns) {
        for (int axis = 0; axis < 3; ++axis)
            if (columns->Place[axis] >= fields.size())
                return LineLabel(line, "") + " has no cell under '" + columns->PlaceHeading[axis].substr(0, 40) + "'";
        return std::nullopt;
    }
    if (fields.size() < 3)
        return LineLabel(line, "") + " gives no x, y and z in metres";
    // "door, 1, 2": a name and two numbers, no z.
    if (fields.size() == 3 && !MetresOfText(fields[0]) && MetresOfText(fields[1]) && MetresOfText(fields[2]))
        return LineLabel(line, "") + " gives no x, y and z in metres: two numbers after '" + fields[0].substr(0, 40) +
               "'";
    return std::nullopt;
}

}  // namespace

std::string AnchorListText(const TLayoutEditor& layout)
{
    std::string text = "anchor\tname\tx (m)\ty (m)\tz (m)\n";
    for (int a = 0; a < layout.AnchorCount(); ++a) {
        text += std::to_string(a + 1) + "\t" + ListName(layout.Anchor(a).Name);
        for (double metres : layout.Metres(a))
            text += "\t" + MetresText(metres);
        text += "\n";
    }
    return text;
}

TOutcome<std::vector<TNamedAnchor>> AnchorsOfListText(const TLayoutEditor& layout, std::string_view text)
{
    // A spreadsheet's "Unicode text" is UTF-16 after its byte order mark.
    std::string decoded;
    if (HasUtf16Mark(text)) {
        decoded = Utf8OfUtf16(text.substr(2), text[0] == '\xFE');
        text = decoded;
    }
    // Without its mark, UTF-16 has a NUL beside each ASCII character.
    else if (LooksLikeUtf16(text))
        return Problem("the list looks like UTF-16 text without its byte order mark: save it as UTF-8, or as "
                       "Unicode text with its mark");
    // A spreadsheet's "UTF-8" file starts with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // A heading and one anchor more than a layout holds decide.
    const std::vector<TTextLine> lines = LinesOf(text, std::size_t(MaxRefPoints) + 2);
    const char separator = SeparatorOf(text, lines);
    std::vector<TNamedAnchor> anchors = layout.Anchors();
    const std::size_t before = anchors.size();
    TLinePlaces places;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const TTextLine& line = lines[l];
        const std::vector<std::string> fields = FieldsOf(line.Text, separator);
        if (l == 0 && IsHeading(line.Text)) {
            TOutcome<TLinePlaces> heading = PlacesOfHeading(fields, separator);
            if (!heading)
                return Problem(heading.Why());
            places = std::move(heading).Value();
            continue;
        }
        if (const std::optional<std::string> problem = LineShapeProblem(line, fields, places))
            return Problem(*problem);
        const TLineFields split = places.Split(fields);
        const std::string name = NameOf(split.Name);
        TPoint3 metres = {};
        for (int axis = 0; axis < 3; ++axis) {
            const TOutcome<double> value = AxisMetresOfText(layout.Room(), axis, split.Place[axis]);
            if (!value)
                return Problem(LineLabel(line, name) + ": " + value.Why() +
                               DecimalCommaHint(line, separator, split.Place[axis]));
            metres[std::size_t(axis)] = value.Value();
        }
        if (anchors.size() >= std::size_t(MaxRefPoints))
            return Problem("the layout has " + std::to_string(before) + (before == 1 ? " anchor" : " anchors") +
                           " and the list at least " + std::to_string(anchors.size() + 1 - before) +
                           " more, but a layout holds at most " + std::to_string(MaxRefPoints));
        const std::string named = name.empty() ? NumberedName(anchors, int(anchors.size())) : name;
        anchors.push_back({named, GridOf(layout.Room(), metres)});
    }
    if (anchors.size() == before)
        return Problem("the text holds no anchor: a line each with x, y and z in "
                       "metres, a name before them");
    return std::vector<TNamedAnchor>(anchors.begin() + std::ptrdiff_t(before), anchors.end());
}

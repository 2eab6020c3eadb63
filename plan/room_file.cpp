/*
 * Reads Room.toml text into a resolved room and writes settings back as TOML. On the way in,
 * ReadRoomText parses with toml++, TRoomReader checks names and types and remembers where each key
 * stood, and RoomProblem then judges the values, so that a problem found there still gets its
 * line. On the way out, RoomFileText writes a file from nothing, while EditedRoomText changes the
 * keys that differ and keeps the rest of the old text. Both rest on the fixed key list of
 * KeyTexts. Problems inside the reader travel as a thrown TFileProblem and leave ReadRoomText as
 * an outcome.
 */
#include "plan/room_file.h"

#include "core/small_file.h"
#include "output/export_file.h"
#include "output/map_rows.h"
#include "output/shortest_number.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t RoomFileLimit = 1 << 20;

// A key or a text from the file, safe to show: other bytes than printable
// ASCII appear as \xHH.
std::string Shown(std::string_view text)
{
    std::string shown;
    // The byte is unsigned so that the shift gives 0 to 15 and not a negative index. 0xe4 becomes
    // "\xe4", the high four bits picking the first digit and the low four the second.
    for (unsigned char byte : text) {
        if (byte >= 0x20 && byte < 0x7f) {
            shown += static_cast<char>(byte);
        } else {
            const char* digits = "0123456789abcdef";
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 15];
        }
    }
    return shown;
}

std::string Where(const std::string& name, const toml::source_region& source)
{
    return Shown(name) + (source.begin.line > 0 ? " line " + std::to_string(source.begin.line) : "") + ": ";
}

// Reading stops at the first problem, which is thrown as this and becomes
// the outcome.
struct TFileProblem {
    std::string Why;
};

// Turns a parsed table into settings, checking names, types and words but not ranges, which
// RoomProblem judges afterwards. Read fills the line maps that WhereIs looks in, so WhereIs can
// name a line only after it. One reader serves one file.
class TRoomReader {
public:
    explicit TRoomReader(std::string name) : name_(std::move(name)) {}

    TRoomSettings Read(const toml::table& root)
    {
        TRoomSettings settings;
        bool sized = false;
        // toml++ keeps the keys of a table sorted, so with several problems the one reported is
        // the first by name, which need not be the first in the file.
        for (const auto& [key, node] : root) {
            const TRoomTable* table = TableNamed(key.str());
            if (table == nullptr)
                Fail(key.source(), Shown(key.str()) + ": unknown; allowed here: " + TableList() +
                                       TableOfKeyHint(key.str(), root));
            const toml::table* values = node.as_table();
            if (values == nullptr)
                Fail(node.source(), Shown(key.str()) + ": must be a table, [" + table->Name + "]");
            tableLines_[table->Name] = key.source();
            for (const auto& [name, value] : *values) {
                const std::string path = std::string(table->Name) + "." + std::string(name.str());
                if (!Allowed(*table, name.str()))
                    Fail(name.source(), Shown(path) + ": unknown key; allowed in [" + table->Name +
                                            "]: " + KeyList(*table) + TableOfKeyHint(name.str(), root));
                keyLines_[path] = value.source();
                sized |= path == "room.size";
                ReadKey(path, value, settings);
            }
        }
        // Without this check an absent size would stay at zeros and be refused as a wrong value,
        // not as a missing one. Where there is no [room] either, the empty region leaves the line
        // out.
        if (!sized) {
            const auto room = tableLines_.find("room");
            Fail(room != tableLines_.end() ? room->second : toml::source_region{},
                 std::string("room.size: is required; it ") + RoomKeyRule("room.size"));
        }
        return settings;
    }

    // Where a problem of the resolution is shown: its key's line, else its
    // table's.
    std::string WhereIs(const std::string& key) const
    {
        // A problem may concern a key the file does not set: region.min alone, so near the far
        // wall that no grid point is left, is reported as region.max. Then the table's line is
        // named, or the file alone if the table is absent too.
        if (auto found = keyLines_.find(key); found != keyLines_.end())
            return Where(name_, found->second);
        const std::string table = key.substr(0, key.find('.'));
        if (auto found = tableLines_.find(table); found != tableLines_.end())
            return Where(name_, found->second);
        return Shown(name_) + ": ";
    }

    [[noreturn]] void Fail(const toml::source_region& source, const std::string& why) const
    {
        throw TFileProblem{Where(name_, source) + why};
    }

private:
    std::string name_;
    std::map<std::string, toml::source_region> tableLines_, keyLines_;

    static const TRoomTable* TableNamed(std::string_view name)
    {
        for (const TRoomTable& table : RoomTables())
            if (name == table.Name)
                return &table;
        return nullptr;
    }

    static bool Allowed(const TRoomTable& table, std::string_view key)
    {
        for (const char* allowed : table.Keys)
            if (key == allowed)
                return true;
        return false;
    }

    static std::string KeyList(const TRoomTable& table)
    {
        std::string list;
        for (const char* key : table.Keys)
            list += (list.empty() ? "" : ", ") + std::string(key);
        return list;
    }

    // A key of a table given elsewhere, as a key uncommented without its
    // table's line, or before the first table, gets: where it belongs.
    static std::string TableOfKeyHint(std::string_view key, const toml::table& root)
    {
        // The first table that allows the key is named. For a step written before any table the
        // hint says that 'step' belongs in [room], and either to move it under that line or, if
        // the file has no [room], to add the line above it.
        for (const TRoomTable& table : RoomTables()) {
            if (!Allowed(table, key))
                continue;
            const std::string belongs = " ('" + std::string(key) + "' belongs in [" + table.Name + "]";
            return belongs + (root.contains(table.Name) ? ": move it under that line)" : ": give it that line above)");
        }
        return "";
    }

    static std::string TableList()
    {
        std::string list;
        for (const TRoomTable& table : RoomTables())
            list += (list.empty() ? "the tables [" : ", [") + std::string(table.Name) + "]";
        return list;
    }

    // Marked as not returning, so that Number and Word may end in a call of it without a return.
    [[noreturn]] void Broken(const std::string& path, const toml::node& value) const
    {
        Fail(value.source(), path + ": " + RoomKeyRule(path));
    }

    double Number(const std::string& path, const toml::node& value) const
    {
        // TOML tells 20 from 20.0, and both are accepted. Infinity and NaN are floats in TOML too
        // and pass here; the resolution refuses them.
        if (const auto* integer = value.as_integer())
            return static_cast<double>(integer->get());
        if (const auto* real = value.as_floating_point())
            return real->get();
        Broken(path, value);
    }

    template <std::size_t N>
    std::array<double, N> Numbers(const std::string& path, const toml::node& value) const
    {
        const toml::array* array = value.as_array();
        if (array == nullptr || array->size() != N)
            Broken(path, value);
        std::array<double, N> numbers;
        for (std::size_t n = 0; n < N; ++n)
            numbers[n] = Number(path, *array->get(n));
        return numbers;
    }

    std::string Word(const std::string& path, const toml::node& value) const
    {
        if (const auto* text = value.as_string())
            return text->get();
        Broken(path, value);
    }

    std::vector<TSurface> Surfaces(const std::string& path, const toml::node& value) const
    {
        const toml::array* array = value.as_array();
        if (array == nullptr)
            Broken(path, value);
        std::vector<TSurface> surfaces;
        // A wrong word is reported at its own line, which matters for a list spread over several.
        // An empty list passes here and is refused by the resolution.
        for (const toml::node& element : *array) {
            const std::optional<TSurface> surface = SurfaceOfWord(Word(path, element));
            if (!surface)
                Broken(path, element);
            surfaces.push_back(*surface);
        }
        return surfaces;
    }

    void ReadKey(const std::string& path, const toml::node& value, TRoomSettings& s) const
    {
        if (path == "room.size") {
            s.Size = Numbers<3>(path, value);
        } else if (path == "room.step") {
            s.Step = Number(path, value);
        } else if (path == "region.min") {
            s.RegionMin = Numbers<3>(path, value);
        } else if (path == "region.max") {
            s.RegionMax = Numbers<3>(path, value);
        } else if (path == "mounts.surfaces") {
            s.Surfaces = Surfaces(path, value);
        } else if (path == "mounts.height") {
            s.Height = Numbers<2>(path, value);
        } else if (path == "mounts.spacing") {
            s.Spacing = Number(path, value);
        } else if (path == "goal.axis") {
            // An unknown word must be caught at once: left as an empty optional it would mean that
            // the key is absent, and the default would be taken.
            s.GoalRow = MapRowOfWord(Word(path, value));
            if (!s.GoalRow)
                Broken(path, value);
        } else if (path == "goal.measure") {
            s.GoalMeasure = MeasureOfWord(Word(path, value));
            if (!s.GoalMeasure)
                Broken(path, value);
        } else if (path == "goal.threshold") {
            s.Threshold = Number(path, value);
        }
    }
};

// A number that TOML reads as a float and back as the same double.
std::string TomlNumber(double value)
{
    std::string text = ShortestNumberText(value);
    // 20 would read back as a TOML integer, so it becomes 20.0. A text with a point, an exponent
    // or the letters of inf or nan is a float already.
    if (text.find_first_of(".ein") == std::string::npos)
        text += ".0";
    return text;
}

template <std::size_t N>
std::string TomlNumbers(const std::array<double, N>& values)
{
    std::string text = "[";
    for (std::size_t n = 0; n < N; ++n)
        text += (n > 0 ? ", " : "") + TomlNumber(values[n]);
    return text + "]";
}

// Adds quotes without escaping, so the word must hold no quote or backslash.
std::string TomlWord(const char* word) { return std::string("\"") + word + "\""; }

// One key of the file as the settings give it: its value's TOML text, or
// none where the key is not set.
struct TKeyText {
    const char* Table;
    const char* Key;
    std::optional<std::string> Value;

    // Needs a set Value, which is read unchecked.
    std::string Line() const { return std::string(Key) + " = " + *Value + "\n"; }
};

template <class T, class TText>
std::optional<std::string> TextOf(const std::optional<T>& value, TText text)
{
    return value ? std::optional(text(*value)) : std::nullopt;
}

// Every key in the order a new file lists them.
std::vector<TKeyText> KeyTexts(const TRoomSettings& s)
{
    const auto numbers3 = [](const TPoint3& v) { return TomlNumbers(v); };
    const auto number = [](double v) { return TomlNumber(v); };
    const auto surfaces = [](const std::vector<TSurface>& list) {
        std::string text = "[";
        for (std::size_t n = 0; n < list.size(); ++n)
            text += (n > 0 ? ", " : "") + TomlWord(SurfaceWord(list[n]));
        return text + "]";
    };
    // The list has the same keys at the same indexes whatever is set, which lets EditedRoomText
    // compare two lists entry by entry. The keys of one table stand together, so RoomFileText
    // writes its header once.
    return {
        {"room", "size", TomlNumbers(s.Size)},
        {"room", "step", TextOf(s.Step, number)},
        {"region", "min", TextOf(s.RegionMin, numbers3)},
        {"region", "max", TextOf(s.RegionMax, numbers3)},
        {"mounts", "surfaces", TextOf(s.Surfaces, surfaces)},
        {"mounts", "height", TextOf(s.Height, [](const std::array<double, 2>& v) { return TomlNumbers(v); })},
        {"mounts", "spacing", TextOf(s.Spacing, number)},
        {"goal", "axis", TextOf(s.GoalRow, [](int row) { return TomlWord(MapRowInfo(row).Word); })},
        {"goal", "measure", TextOf(s.GoalMeasure, [](TMeasure m) { return TomlWord(MeasureWord(m)); })},
        {"goal", "threshold", TextOf(s.Threshold, number)},
    };
}

// The table of the last key before `n` that is set ("" for none).
const char* LastTableSet(const std::vector<TKeyText>& keys, std::size_t n)
{
    while (n-- > 0)
        if (keys[n].Value)
            return keys[n].Table;
    return "";
}

// Changes to a text at places toml++ found (lines and columns counted from
// 1, columns in code points), made all at once. A last line gets its line
// end, so that every line has one.
class TTextEdits {
public:
    explicit TTextEdits(std::string text) : text_(std::move(text))
    {
        if (!text_.empty() && text_.back() != '\n')
            text_ += '\n';
        // Entry i is where line i + 1 begins, and the last entry is the text's end. "a\nb" is
        // first made "a\nb\n" and gives 0, 2 and 4.
        lineStarts_.push_back(0);
        for (std::size_t i = 0; i < text_.size(); ++i)
            if (text_[i] == '\n')
                lineStarts_.push_back(i + 1);
    }

    void Replace(const toml::source_region& region, const std::string& by)
    {
        // Offsets refer to the unedited text and are not adjusted for other edits; Applied sees to
        // that. Only the value's span is replaced, so the key before it and a comment after it
        // stay.
        edits_.push_back({Offset(region.begin), Offset(region.end), by});
    }

    // The lines from the key's to the end of its value's, key included.
    void RemoveLines(const toml::source_region& value)
    {
        edits_.push_back({LineStart(value.begin.line), LineStart(value.end.line + 1), ""});
    }

    // After the last line of the table's keys, or as a table of its own at
    // the end where the file has none.
    void AddToTable(const toml::table& root, const std::string& table, const std::string& lines)
    {
        const toml::table* found = root[table].as_table();
        if (found == nullptr) {
            edits_.push_back({text_.size(), text_.size(), "\n[" + table + "]\n" + lines});
            return;
        }
        toml::source_index last = found->source().begin.line;
        for (const auto& [key, node] : *found)
            last = std::max(last, node.source().end.line);
        edits_.push_back({LineStart(last + 1), LineStart(last + 1), lines});
    }

    std::string Applied() const
    {
        std::vector<TEdit> sorted = edits_;
        // Works from the end of the text to its start, so that an edit at 40 does not move the
        // place of one at 10. Of two insertions at the same offset the one added later ends up in
        // front.
        std::stable_sort(sorted.begin(), sorted.end(), [](const TEdit& a, const TEdit& b) { return a.Begin > b.Begin; });
        std::string text = text_;
        for (const TEdit& edit : sorted)
            text.replace(edit.Begin, edit.End - edit.Begin, edit.By);
        return text;
    }

private:
    struct TEdit {
        std::size_t Begin, End;
        std::string By;
    };
    std::string text_;
    std::vector<std::size_t> lineStarts_;  // and the text's end
    std::vector<TEdit> edits_;

    std::size_t LineStart(toml::source_index line) const
    {
        // Lines out of range give the text's end, so that a replacement starts within the text.
        return line >= 1 && line - 1 < lineStarts_.size() ? lineStarts_[line - 1] : text_.size();
    }

    std::size_t Offset(const toml::source_position& at) const
    {
        // The text is indexed in bytes, so columns have to be walked. UTF-8 continuation bytes
        // have the form 10xxxxxx, which masked with 0xC0 gives 0x80; a two-byte letter before the
        // value thus moves the offset by two for one column.
        std::size_t offset = LineStart(at.line);
        for (toml::source_index column = 1; column < at.column && offset < text_.size(); ++column) {
            ++offset;  // past a code point's first byte and its continuation bytes
            while (offset < text_.size() && (static_cast<unsigned char>(text_[offset]) & 0xC0) == 0x80)
                ++offset;
        }
        return offset;
    }
};

}  // namespace

TOutcome<TRoom> ReadRoomText(std::string_view text, const std::string& name)
{
    // What some editors save as "Unicode"; the parser would only say that
    // the first byte is no UTF-8.
    if (LooksLikeUtf16(text))
        return Problem((name.empty() ? std::string() : Shown(name) + ": ") +
                       "the file is UTF-16 text, as some editors save \"Unicode\", but a room file is UTF-8: save it "
                       "as UTF-8");
    TRoomReader reader(name);
    try {
        const toml::table root = toml::parse(text, name);
        const TRoomSettings settings = reader.Read(root);
        // Asked before ResolveRoom, whose message has no line: the problem's key lets the reader
        // find the place. The same settings then resolve again without a problem.
        if (std::optional<TRoomProblem> problem = RoomProblem(settings))
            return Problem(reader.WhereIs(problem->Key) + problem->Key + ": " + problem->Why);
        return ResolveRoom(settings);
    } catch (const toml::parse_error& error) {
        return Problem(Where(name, error.source()) + Shown(error.description()));
    } catch (const TFileProblem& problem) {
        return Problem(problem.Why);
    }
}

TOutcome<TRoom> ReadRoomFile(const std::string& path)
{
    std::error_code error;
    // With an error code the test does not throw; a path that cannot be examined counts as no
    // folder and is left to the read below.
    if (std::filesystem::is_directory(path, error))
        return Problem(Shown(path) + " is a folder, not a file");
    // Far more than any room needs: a wrong link (to /dev/zero, say) is
    // refused, not read until the memory is gone.
    const TOutcome<std::string> text = ReadSmallFile(path, RoomFileLimit, "a room file");
    if (!text)
        return Problem(Shown(text.Why()));
    return ReadRoomText(text.Value(), path);
}

std::string RoomFileText(const TRoomSettings& s)
{
    std::string text;
    const std::vector<TKeyText> keys = KeyTexts(s);
    for (std::size_t n = 0; n < keys.size(); ++n) {
        if (!keys[n].Value)
            continue;
        const bool first = text.empty();
        // A header is due when the table differs from that of the last key written, as unset keys
        // are skipped. With room.size, region.max and goal.axis set this gives three headers, with
        // an empty line before the second and the third.
        if (first || std::strcmp(keys[n].Table, LastTableSet(keys, n)) != 0)
            text += std::string(first ? "" : "\n") + "[" + keys[n].Table + "]\n";
        text += keys[n].Line();
    }
    return text;
}

// Falls back to a fresh file when the old text does not read as a room, and when the edited text,
// read back, does not give the very settings asked for.
std::string EditedRoomText(const std::string& oldText, const TRoomSettings& settings)
{
    const std::string fresh = RoomFileText(settings);
    const TOutcome<TRoom> before = ReadRoomText(oldText, "");
    if (!before)
        return fresh;
    toml::table root;
    try {
        root = toml::parse(oldText);
    } catch (const toml::parse_error&) {
        return fresh;
    }
    const std::vector<TKeyText> was = KeyTexts(before.Value().Settings), now = KeyTexts(settings);
    TTextEdits edits(oldText);
    std::map<std::string, std::string> added;  // table -> its new key lines
    for (std::size_t n = 0; n < now.size(); ++n) {
        // Values are compared as the TOML they would be written as, so step = 1 in the file equals
        // a step of 1.0 and keeps its spelling.
        if (was[n].Value == now[n].Value)
            continue;
        const toml::node* node = root.at_path(std::string(now[n].Table) + "." + now[n].Key).node();
        // A key present before and after is replaced, one present only before is removed, and the
        // rest are new. A new key has its value set, since one absent on both sides compared equal
        // above.
        if (node != nullptr && now[n].Value)
            edits.Replace(node->source(), *now[n].Value);
        else if (node != nullptr)
            edits.RemoveLines(node->source());
        else
            added[now[n].Table] += now[n].Line();
    }
    for (const auto& [table, lines] : added)
        edits.AddToTable(root, table, lines);
    const std::string edited = edits.Applied();
    const TOutcome<TRoom> after = ReadRoomText(edited, "");
    // This catches text whose shape the edits do not allow for, such as a table written inline as
    // room = { ... }, where added lines would not fall inside the table.
    return after && after.Value().Settings == settings ? edited : fresh;
}

std::string RoomDefaultsComment(const TRoom& room)
{
    // The figures come from the resolved room and so fit it: for 20 x 10 x 4 m at a step of 0.25,
    // with nothing else set, region.max reads [20.0, 10.0, 4.0] and the spacing 0.5.
    const TMountRules& m = room.Mounts;
    std::string surfaces;
    for (const auto& [on, surface] : {std::pair{m.Walls, TSurface::Walls}, std::pair{m.Ceiling, TSurface::Ceiling},
                                      std::pair{m.Floor, TSurface::Floor}, std::pair{m.Inside, TSurface::Inside}})
        if (on)
            surfaces += (surfaces.empty() ? "" : ", ") + TomlWord(SurfaceWord(surface));
    // Each line padded so that the notes after it stand in one column.
    auto line = [](const std::string& text, const char* note) {
        std::string padded = "# " + text;
        // Keeps at least one space before the note, even after a text longer than the column at
        // 36.
        padded.resize(std::max<std::size_t>(padded.size() + 1, 36), ' ');
        return padded + "# " + note + "\n";
    };
    return "# The optional tables, each key at its default; take away a line's '#' to\n"
           "# set it.\n#\n" +
           line("[region]", "where positions are wanted") +
           line("min = " + TomlNumbers(room.RegionMin), "metres, the lowest corner") +
           line("max = " + TomlNumbers(room.RegionMax), "metres, the highest corner") + "#\n" +
           line("[mounts]", "where anchors may go") +
           line("surfaces = [" + surfaces + "]", "any of walls, ceiling, floor, inside") +
           line("height = " + TomlNumbers(std::array<double, 2>{m.HeightMin, m.HeightMax}),
                "metres of z allowed on walls") +
           line("spacing = " + TomlNumber(m.Spacing), "metres between candidates") + "#\n" +
           line("[goal]", "what a layout is judged by") +
           line("axis = " + TomlWord(MapRowInfo(room.Goal.Row).Word), "X, Y, Z, XY or XYZ") +
           line("measure = " + TomlWord(MeasureWord(room.Goal.Measure)), "worst, p95, median or share") +
           line("threshold = " + TomlNumber(room.Goal.Threshold), "for share; always reported");
}

TOutcome<void> WriteRoomFile(const std::string& path, const TRoomSettings& settings)
{
    return WriteRoomText(path, RoomFileText(settings));
}

TOutcome<void> WriteRoomText(const std::string& path, const std::string& text)
{
    // TExportFile reports trouble by throwing, and a TExportError from opening, writing or
    // committing becomes the outcome. Commit stands last, after the whole text.
    try {
        TExportFile file(path);
        file.Write(text);
        file.Commit();
    } catch (const TExportError& error) {
        return Problem(Shown(path) + ": cannot be written: " + error.what());
    }
    return {};
}

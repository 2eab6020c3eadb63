#include "plan/room_file.h"

#include "output/export_file.h"
#include "output/map_rows.h"
#include "output/shortest_number.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>

namespace {

// A key or a text from the file, safe to show: other bytes than printable
// ASCII appear as \xHH.
std::string Shown(std::string_view text)
{
    std::string shown;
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

class TRoomReader {
public:
    explicit TRoomReader(std::string name) : name_(std::move(name)) {}

    TRoomSettings Read(const toml::table& root)
    {
        TRoomSettings settings;
        bool sized = false;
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

    [[noreturn]] void Broken(const std::string& path, const toml::node& value) const
    {
        Fail(value.source(), path + ": " + RoomKeyRule(path));
    }

    double Number(const std::string& path, const toml::node& value) const
    {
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

std::string TomlWord(const char* word) { return std::string("\"") + word + "\""; }

}  // namespace

TOutcome<TRoom> ReadRoomText(std::string_view text, const std::string& name)
{
    TRoomReader reader(name);
    try {
        const toml::table root = toml::parse(text, name);
        const TRoomSettings settings = reader.Read(root);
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
    // A folder opens as a stream and reads as an empty file.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return Problem(Shown(path) + " is a folder, not a file");
    // The system's reason stays in errno after the stream's open or read.
    const auto unreadable = [&path] { return Problem(Shown(path) + ": cannot be read: " + std::strerror(errno)); };
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return unreadable();
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return unreadable();
    return ReadRoomText(text.str(), path);
}

std::string RoomFileText(const TRoomSettings& s)
{
    std::string text = "[room]\nsize = " + TomlNumbers(s.Size) + "\n";
    if (s.Step)
        text += "step = " + TomlNumber(*s.Step) + "\n";
    if (s.RegionMin || s.RegionMax) {
        text += "\n[region]\n";
        if (s.RegionMin)
            text += "min = " + TomlNumbers(*s.RegionMin) + "\n";
        if (s.RegionMax)
            text += "max = " + TomlNumbers(*s.RegionMax) + "\n";
    }
    if (s.Surfaces || s.Height || s.Spacing) {
        text += "\n[mounts]\n";
        if (s.Surfaces) {
            text += "surfaces = [";
            for (std::size_t n = 0; n < s.Surfaces->size(); ++n)
                text += (n > 0 ? ", " : "") + TomlWord(SurfaceWord((*s.Surfaces)[n]));
            text += "]\n";
        }
        if (s.Height)
            text += "height = " + TomlNumbers(*s.Height) + "\n";
        if (s.Spacing)
            text += "spacing = " + TomlNumber(*s.Spacing) + "\n";
    }
    if (s.GoalRow || s.GoalMeasure || s.Threshold) {
        text += "\n[goal]\n";
        if (s.GoalRow)
            text += "axis = " + TomlWord(MapRowInfo(*s.GoalRow).Word) + "\n";
        if (s.GoalMeasure)
            text += "measure = " + TomlWord(MeasureWord(*s.GoalMeasure)) + "\n";
        if (s.Threshold)
            text += "threshold = " + TomlNumber(*s.Threshold) + "\n";
    }
    return text;
}

std::string RoomDefaultsComment(const TRoom& room)
{
    const TMountRules& m = room.Mounts;
    std::string surfaces;
    for (const auto& [on, surface] : {std::pair{m.Walls, TSurface::Walls}, std::pair{m.Ceiling, TSurface::Ceiling},
                                      std::pair{m.Floor, TSurface::Floor}, std::pair{m.Inside, TSurface::Inside}})
        if (on)
            surfaces += (surfaces.empty() ? "" : ", ") + TomlWord(SurfaceWord(surface));
    // Each line padded so that the notes after it stand in one column.
    auto line = [](const std::string& text, const char* note) {
        std::string padded = "# " + text;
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
    try {
        TExportFile file(path);
        file.Write(text);
        file.Commit();
    } catch (const TExportError& error) {
        return Problem(Shown(path) + ": cannot be written: " + error.what());
    }
    return {};
}

#include "app/command_line.h"

#include "app/version.h"
#include "core/work_state.h"
#include "output/map_rows.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const WindowUsage =
    "Usage: axismap [FOLDER] [--home] [--help] [--version]\n"
    "Opens the axismap window. START reads Input.txt in the working folder,\n"
    "computes the axis errors on the grid, writes the slice files X000.txt ...\n"
    "Z099.txt beside it and shows ten slices of each axis as colour maps.\n"
    "  FOLDER     work in FOLDER instead of the current folder\n"
    "  --home     work in the home folder ($HOME)\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "Point at a tile to read its value; double-click a tile to open it in\n"
    "axismap-view.\n"
    "Exit status: 0, 1 when FOLDER cannot be used, 2 for a bad option.\n";

const char* const ViewerUsage =
    "Usage: axismap-view [FOLDER] [--home] [--axis X|Y|Z|XY|XYZ] [--slice K] [--zoom Z]\n"
    "                    [--export FILE.png] [--help] [--version]\n"
    "Shows the slice files X000.txt ... Z099.txt of a folder of results (the\n"
    "working folder unless FOLDER is given) one slice at a time, with a colour\n"
    "scale, the value under the cursor and the profile through a cell.\n"
    "  FOLDER            view the results in FOLDER\n"
    "  --home            view the results in the home folder ($HOME)\n"
    "  --axis ROW       the map row shown: X, Y, Z, XY (the larger of X and Y)\n"
    "                    or XYZ (the largest of X, Y and Z); default X\n"
    "  --slice K         the slice shown, from 0; default 0\n"
    "  --zoom Z          screen pixels per grid cell, 1 to 32\n"
    "  --export FILE.png write that view as PNG and exit, without a window\n"
    "  --help            print this help and exit\n"
    "  --version         print the version and exit\n"
    "Exit status: 0, 1 when the view cannot be made (the reason is printed on\n"
    "standard error), 2 for a bad option.\n";


bool IsOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// "--name VALUE" or "--name=VALUE": the value, or nullopt when this
// argument is not that option. A missing value is an empty one.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& a,
                                       const std::string& name)
{
    const std::string& argument = arguments[a];
    if (argument == name) {
        if (a + 1 < arguments.size() && !IsOption(arguments[a + 1]))
            return arguments[++a];
        return std::string();
    }
    if (argument.compare(0, name.size() + 1, name + "=") == 0)
        return argument.substr(name.size() + 1);
    return std::nullopt;
}

std::optional<int> NumberIn(const std::string& text, int lowest, int highest)
{
    int value = 0;
    auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failed != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<int> RowOfAxis(const std::string& text) { return MapRowOfWord(text); }

void Fail(TCommandLine& line, int exit, const std::string& program, const std::string& problem, const char* usage)
{
    line.Exit = exit;
    line.Errors = program + ": " + problem + "\n" + (exit == 2 ? usage : "");
}

// FOLDER or --home as an absolute folder that exists; a problem otherwise.
void SettleFolder(TCommandLine& line, const std::string& program, const std::string& folder, bool home)
{
    if (line.Exit >= 0)
        return;
    std::string chosen = folder;
    if (home) {
        const char* value = std::getenv("HOME");
        if (value == nullptr || *value == '\0')
            return Fail(line, 1, program, "--home needs the variable HOME, which is not set.", nullptr);
        chosen = value;
    }
    if (chosen.empty())
        return;
    std::error_code failed;
    const fs::file_status status = fs::status(chosen, failed);
    if (!fs::exists(status))
        return Fail(line, 1, program, "the folder " + chosen + " does not exist.", nullptr);
    if (!fs::is_directory(status))
        return Fail(line, 1, program, chosen + " is no folder.", nullptr);
    line.Folder = fs::absolute(chosen, failed).lexically_normal().string();
    if (line.Folder.size() > 1 && line.Folder.back() == '/')
        line.Folder.pop_back();
}

// The options both programs share; returns false for an argument that is
// none of them.
bool ReadCommonOption(TCommandLine& line, const std::string& argument, const std::string& program,
                      const char* usage, std::string& folder, bool& home)
{
    if (argument == "--help" || argument == "-h") {
        line.Exit = 0;
        line.Output = usage;
    } else if (argument == "--version") {
        line.Exit = 0;
        line.Output = program + " " + AxismapVersion + "\n";
    } else if (argument == "--home") {
        home = true;
    } else if (!IsOption(argument)) {
        if (!folder.empty())
            Fail(line, 2, program, "one folder at most, not both " + folder + " and " + argument + ".", usage);
        folder = argument;
    } else {
        return false;
    }
    return true;
}

template <class TLine>
void CheckFolderChoice(TLine& line, const std::string& program, const char* usage, const std::string& folder,
                       bool home)
{
    if (line.Exit < 0 && home && !folder.empty())
        Fail(line, 2, program, "give FOLDER or --home, not both.", usage);
    SettleFolder(line, program, folder, home);
}

}  // namespace

TCommandLine ReadWindowCommandLine(const std::vector<std::string>& arguments)
{
    const std::string program = "axismap";
    TCommandLine line;
    std::string folder;
    bool home = false;
    for (std::size_t a = 0; a < arguments.size() && line.Exit < 0; ++a)
        if (!ReadCommonOption(line, arguments[a], program, WindowUsage, folder, home))
            Fail(line, 2, program, "unknown option '" + arguments[a] + "'", WindowUsage);
    if (line.Exit >= 0)
        return line;
    CheckFolderChoice(line, program, WindowUsage, folder, home);
    return line;
}

TViewerCommandLine ReadViewerCommandLine(const std::vector<std::string>& arguments)
{
    const std::string program = "axismap-view";
    TViewerCommandLine line;
    std::string folder;
    bool home = false;
    auto bad = [&](const std::string& problem) { Fail(line, 2, program, problem, ViewerUsage); };
    for (std::size_t a = 0; a < arguments.size() && line.Exit < 0; ++a) {
        if (ReadCommonOption(line, arguments[a], program, ViewerUsage, folder, home))
            continue;
        if (std::optional<std::string> axis = OptionValue(arguments, a, "--axis")) {
            if (!(line.Row = RowOfAxis(*axis)))
                bad("'--axis' takes X, Y, Z, XY or XYZ, not '" + *axis + "'.");
        } else if (std::optional<std::string> slice = OptionValue(arguments, a, "--slice")) {
            if (!(line.Slice = NumberIn(*slice, 0, MaxGridSize - 1)))
                bad("'--slice' takes a slice from 0 to " + std::to_string(MaxGridSize - 1) + ", not '" + *slice +
                    "'.");
        } else if (std::optional<std::string> zoom = OptionValue(arguments, a, "--zoom")) {
            if (!(line.Zoom = NumberIn(*zoom, 1, MaxViewerZoom)))
                bad("'--zoom' takes a whole number from 1 to " + std::to_string(MaxViewerZoom) + ", not '" +
                    *zoom + "'.");
        } else if (std::optional<std::string> file = OptionValue(arguments, a, "--export")) {
            if (file->empty())
                bad("'--export' needs a file name.");
            line.ExportFile = *file;
        } else {
            bad("unknown option '" + arguments[a] + "'");
        }
    }
    if (line.Exit >= 0)
        return line;
    CheckFolderChoice(line, program, ViewerUsage, folder, home);
    return line;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int a = 1; a < argc; ++a)
        arguments.emplace_back(argv[a]);
    return arguments;
}

const char* AxisOption(int row) { return MapRowInfo(row).Word; }

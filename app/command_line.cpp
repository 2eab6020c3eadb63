/*
 * Builds the option tables of the two programs and turns an argument list into a settled result.
 * The tables' handlers write straight into a TFolderChoice and, for the viewer, into the result
 * line, both held by reference, so these objects must outlive the reading. ReadFolderProgram
 * parses first, returns at once if the line already ends, refuses FOLDER together with --home, and
 * only then lets SettleFolder look at the file system. A bad option value comes back from a
 * handler as a Problem, while an unusable folder is written into Exit and Errors directly.
 */
#include "app/command_line.h"

#include "core/work_state.h"
#include "output/map_rows.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const WindowAbout =
    "Opens the axismap window. START reads Input.txt in the working folder,\n"
    "computes the axis errors on the grid, writes the slice files X000.txt ...\n"
    "Z099.txt beside it and shows ten slices of each axis as colour maps.\n";

const char* const WindowNotes =
    "Point at a tile to read its value; double-click a tile to open it in\n"
    "axismap-view. The window needs a display; axismap-run does the same run\n"
    "without one.\n"
    "Exit status: 0, 1 when FOLDER cannot be used or there is no display, 2 for a\n"
    "bad option.\n";

const char* const ViewerAbout =
    "Shows the slice files X000.txt ... Z099.txt of a folder of results (the\n"
    "working folder unless FOLDER is given) one slice at a time, with a colour\n"
    "scale, the value under the cursor and the profile through a cell.\n";

const char* const ViewerNotes =
    "Without --export the viewer needs a display.\n"
    "Exit status: 0, 1 when the view cannot be made or there is no display (the\n"
    "reason is printed on standard error), 2 for a bad option.\n";

// from_chars takes no leading blank or plus sign and reports a number too large for int, and the
// test on `end` refuses trailing text, so "", " 7", "+7" and "7x" all give nothing. Both bounds
// are inclusive.
std::optional<int> NumberIn(const std::string& text, int lowest, int highest)
{
    int value = 0;
    auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failed != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// "X, Y, Z, XY (the larger of X and Y) or XYZ (...)".
std::string DescribedMapRows()
{
    std::string list;
    for (int row = 0; row < MapRowCount; ++row) {
        const TMapRowInfo& info = MapRowInfo(row);
        // The first row gets no separator and the last one " or ", so the text stays right when
        // rows are added to the table.
        list += row == 0 ? "" : row + 1 == MapRowCount ? " or " : ", ";
        list += info.Word;
        // Word is wrapped in a string so that the characters are compared, not two pointers.
        if (std::string(info.Word) != info.Name)
            list += std::string(" (the ") + info.Name + ")";
    }
    return list;
}

// The handler stores the operand unchecked. The checks wait for SettleFolder, so a line that ends
// early, as with --help, is not held up by a bad folder.
TOption FolderOperand(TFolderChoice& choice, const char* help)
{
    return {{"FOLDER"}, "", help, "", [&choice](const std::string& value) -> TOutcome<void> {
                choice.Given = value;
                return {};
            }};
}

// Only the wish is noted here; HOME itself is read in SettleFolder, so a missing variable matters
// only once the whole line has been accepted.
TOption HomeOption(TFolderChoice& choice, const char* help)
{
    return {{"--home"}, "", help, "", [&choice](const std::string&) -> TOutcome<void> {
                choice.Home = true;
                return {};
            }};
}

// FOLDER or --home as an absolute folder that exists; a problem otherwise.
void SettleFolder(TCommandLine& line, const std::string& program, const TFolderChoice& choice)
{
    auto fail = [&](const std::string& problem) {
        line.Exit = ExitFailed;
        line.Errors = program + ": " + problem + "\n";
    };
    std::string chosen = choice.Given;
    if (choice.Home) {
        const char* value = std::getenv("HOME");
        // An empty HOME counts as unset. Otherwise `chosen` would be empty and the run would
        // quietly use the working folder.
        if (value == nullptr || *value == '\0')
            return fail("--home needs the variable HOME, which is not set.");
        chosen = value;
    }
    // With neither FOLDER nor --home, or with an empty operand, Folder stays empty, which stands
    // for the working folder.
    if (chosen.empty())
        return;
    // The overload with an error code does not throw, so a path that cannot be examined ends in
    // one of the two messages below. Links are followed, so a link to a folder is accepted.
    std::error_code failed;
    const fs::file_status status = fs::status(chosen, failed);
    if (!fs::exists(status))
        return fail("the folder " + chosen + " does not exist.");
    if (!fs::is_directory(status))
        return fail(chosen + " is no folder.");
    // Normalising works on the text alone and resolves no links. In /tmp, "a/../b/" becomes
    // "/tmp/b/", and the next step takes off the last slash.
    line.Folder = fs::absolute(chosen, failed).lexically_normal().string();
    // The size test keeps the root folder "/" from becoming an empty string, which would mean the
    // working folder.
    if (line.Folder.size() > 1 && line.Folder.back() == '/')
        line.Folder.pop_back();
}

// Reads the command line into `line`, then checks the folder it names.
void ReadFolderProgram(const TCommand& command, const std::vector<std::string>& arguments, TCommandLine& line,
                       const TFolderChoice& choice)
{
    // Only the TCommandLineEnd part is assigned. The fields of the derived types, which the
    // handlers fill during this very call, keep their values.
    static_cast<TCommandLineEnd&>(line) = ReadCommandLine(command, arguments);
    if (line.Ends())
        return;
    // This can only be judged after the whole line is read, as the two may come in either order.
    // The result then replaces the outcome of the parse, and no folder is looked at.
    if (choice.Home && !choice.Given.empty()) {
        static_cast<TCommandLineEnd&>(line) = BadOption(command.Name, "give FOLDER or --home, not both");
        return;
    }
    SettleFolder(line, command.Name, choice);
}

}  // namespace

TCommand WindowCommand(TFolderChoice& choice)
{
    return {.Name = "axismap",
            .About = WindowAbout,
            .Options = {FolderOperand(choice, "work in FOLDER instead of the current folder"),
                        HomeOption(choice, "work in the home folder ($HOME)")},
            .Notes = WindowNotes};
}

TCommand ViewerCommand(TFolderChoice& choice, TViewerCommandLine& line)
{
    // The axis handler takes its own copy of this text, because the handlers are called after this
    // function has returned.
    const std::string rows = MapRowWordList("or");
    auto axis = [&line, rows](const std::string& value) -> TOutcome<void> {
        // The result is stored first and then tested for holding a value, so row 0 counts as
        // found. The slice and zoom handlers work the same way, and slice 0 is accepted.
        if (!(line.Row = MapRowOfWord(value)))
            return Problem("takes " + rows + ", not " + Quoted(value));
        return {};
    };
    auto slice = [&line](const std::string& value) -> TOutcome<void> {
        // The limit is the largest slice of any grid, not that of the results in the folder, which
        // have not been looked at yet.
        if (!(line.Slice = NumberIn(value, 0, MaxGridSize - 1)))
            return Problem("takes a slice from 0 to " + std::to_string(MaxGridSize - 1) + ", not " +
                           Quoted(value));
        return {};
    };
    auto zoom = [&line](const std::string& value) -> TOutcome<void> {
        if (!(line.Zoom = NumberIn(value, 1, MaxViewerZoom)))
            return Problem("takes a whole number from 1 to " + std::to_string(MaxViewerZoom) + ", not " +
                           Quoted(value));
        return {};
    };
    auto exportFile = [&line](const std::string& value) -> TOutcome<void> {
        // A leading '-' is refused so that an option following a forgotten file name cannot become
        // the name of the picture. A file really named so can still be given as ./-name.
        if (value.empty() || value.front() == '-')
            return Problem("needs a file name, not " + Quoted(value));
        std::error_code failed;
        // A path that does not exist makes this false without throwing, which is the usual case
        // for a new file. Whether it can be written is not checked here.
        if (fs::is_directory(value, failed))
            return Problem("needs a file name, not the folder " + Quoted(value));
        line.ExportFile = value;
        return {};
    };
    // Each entry gives the names, the placeholder, the help text, a phrase for the accepted values
    // and the handler. The limits in the texts come from the same constants that the handlers
    // test.
    return {.Name = "axismap-view",
            .About = ViewerAbout,
            .Options = {FolderOperand(choice, "view the results in FOLDER"),
                        HomeOption(choice, "view the results in the home folder ($HOME)"),
                        {{"--axis"}, MapRowWords("|"), "the map row shown: " + DescribedMapRows() + "; default X",
                         rows, axis},
                        {{"--slice"}, "K", "the slice shown, from 0; default 0",
                         "a slice from 0 to " + std::to_string(MaxGridSize - 1), slice},
                        {{"--zoom"}, "Z", "screen pixels per grid cell, 1 to " + std::to_string(MaxViewerZoom),
                         "a whole number from 1 to " + std::to_string(MaxViewerZoom), zoom},
                        {{"--export"}, "FILE",
                         "write that view to FILE and exit, without a window; the format follows the extension "
                         "(.png, .jpg, .bmp, ...)",
                         "a file name", exportFile}},
            .Notes = ViewerNotes};
}

TCommandLine ReadWindowCommandLine(const std::vector<std::string>& arguments)
{
    TFolderChoice choice;
    TCommandLine line;
    ReadFolderProgram(WindowCommand(choice), arguments, line, choice);
    return line;
}

TViewerCommandLine ReadViewerCommandLine(const std::vector<std::string>& arguments)
{
    TFolderChoice choice;
    TViewerCommandLine line;
    // The table is a temporary that lives until this call ends, so its handlers never outlast
    // `choice` and `line`. The callee sees `line` as a plain TCommandLine, while the handlers
    // still reach the viewer's fields.
    ReadFolderProgram(ViewerCommand(choice, line), arguments, line, choice);
    return line;
}

const char* AxisOption(int row) { return MapRowInfo(row).Word; }

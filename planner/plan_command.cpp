/*
 * Describes the command line of the planner as a table of verbs and options and reads the
 * arguments with it. Each option holds a reader that checks its text and stores the value in one
 * TPlanCommandLine shared by all verbs. ReadPlanCommandLine runs the table, turns some general
 * errors into more helpful ones, and then checks what no single option can: which options go
 * together, what a verb needs, and whether an output file would replace one of the plan's own. The
 * verbs rely on these checks and index the folders without asking again.
 */
#include "planner/plan_command.h"

#include "app/output_file_check.h"
#include "core/number_syntax.h"
#include "plan/new_plan.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

const char* const About =
    "Plans where to put anchors in a room: scores layouts, compares them and\n"
    "suggests where anchors help most. Each verb reads Input.txt and Room.toml in\n"
    "its FOLDER (default: the working folder); positions are shown in metres.\n"
    "Without a verb it opens the planner's window on FOLDER, where every edit of\n"
    "the layout shows its effect on the maps and figures at once.\n";

const char* const Notes =
    "Every figure is the axis error that axismap-run computes, at the grid points of\n"
    "the room's region: a figure of the layout's geometry, not a full error model.\n"
    "Work that takes more than a second shows its progress on standard error; Ctrl+C\n"
    "stops it and writes nothing.\n"
    "Exit status: 0 when done; 1 when it failed (why is printed on standard error);\n"
    "2 for a bad option; 130 when stopped by Ctrl+C.\n";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// VTK's readers go by the extension.
TValueReader VtiFileInto(std::string& name)
{
    // At least five characters, so that a name stands before the extension: "a.vti" passes, ".vti"
    // alone does not, and "A.VTI" does. A value that starts with '-' and lacks the extension goes
    // to the plain name reader, so that it is judged as a file name first.
    return [file = NameInto(name, "a file name")](const std::string& value) -> TOutcome<void> {
        if (value.size() < 5 || !std::equal(value.end() - 4, value.end(), ".vti", [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return value.starts_with('-') ? file(value)
                                          : Problem("writes VTK image data, which needs a file name ending in "
                                                    ".vti, not " + Quoted(value));
        return file(value);
    };
}

// An operand as given ("-" too; "--" lets one start with '-'), refused
// only when empty.
TValueReader OperandInto(std::string& into, const char* whyEmpty)
{
    // `into` is held by reference and must outlive the reader; `whyEmpty` is kept as a bare
    // pointer, so pass a string literal.
    return [&into, whyEmpty](const std::string& value) -> TOutcome<void> {
        if (value.empty())
            return Problem(whyEmpty);
        into = value;
        return {};
    };
}

// An operand names a folder as given; "--" lets one start with '-'.
TValueReader FolderInto(std::vector<std::string>& folders)
{
    // Appends rather than replaces, so that folders given one after another, as for score or for
    // compare's A and B, stay in the order typed.
    return [&folders](const std::string& value) -> TOutcome<void> {
        if (value.empty())
            return Problem("a folder's name is empty");
        folders.push_back(value);
        return {};
    };
}

// from_chars must use up the whole value: "3x", "+3" and " 3" are refused, and so is a number too
// large for an int. `add` changes only once the value has passed, so its default stands until
// then.
TValueReader AnchorsToAdd(int& add)
{
    return [&add](const std::string& value) -> TOutcome<void> {
        int number = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc() || end != value.data() + value.size() || number < 1 || number > MaxRefPoints)
            return Problem("takes a whole number of anchors from 1 to " + std::to_string(MaxRefPoints) + ", not " +
                           Quoted(value));
        add = number;
        return {};
    };
}

// "1,3-5": anchor numbers and ranges of them, each from 1 to the most a
// layout holds.
TValueReader AnchorNumbersInto(std::vector<int>& numbers)
{
    return [&numbers](const std::string& value) -> TOutcome<void> {
        auto number = [](std::string_view text) -> std::optional<int> {
            int n = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (error != std::errc() || end != text.data() + text.size() || n < 1 || n > MaxRefPoints)
                return std::nullopt;
            return n;
        };
        const TOutcome<void> refused = Problem("takes anchor numbers from 1 to " + std::to_string(MaxRefPoints) +
                                               " in file order, as 1,3-5, not " + Quoted(value));
        // Collected apart and moved over at the end, so that a list refused halfway leaves
        // `numbers` as it was.
        std::vector<int> read;
        std::string_view rest = value;
        // One item a round. In "1,3-5" the first round takes "1" and leaves "3-5"; the second
        // finds the dash, reads 3 and 5 and leaves nothing, which ends the loop with 1, 3, 4, 5.
        // It is a do loop so that an empty value is still read once, and refused.
        do {
            const std::size_t comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            const std::size_t dash = item.find('-');
            const std::optional<int> first = number(item.substr(0, dash));
            const std::optional<int> last = dash == std::string_view::npos ? first : number(item.substr(dash + 1));
            // The last condition catches "1,", where nothing follows the comma and the loop would
            // otherwise end content. "1,,2" fails by its empty item, "5-3" by its order. Both ends
            // are within the limit here, so the loop below stays short.
            if (!first || !last || *last < *first || (comma != std::string_view::npos && rest.empty()))
                return refused;
            for (int n = *first; n <= *last; ++n)
                read.push_back(n);
        } while (!rest.empty());
        // Overlapping items such as "3-5,4" give each number once, in rising order.
        std::sort(read.begin(), read.end());
        read.erase(std::unique(read.begin(), read.end()), read.end());
        numbers = std::move(read);
        return {};
    };
}

// "as 0.25", or for a value typed with a decimal comma that reads with
// points, "with a decimal point, as 0.5".
template <class TReads>
std::string DecimalPointExample(const std::string& value, const char* example, TReads reads)
{
    // The corrected value is offered only if `reads` accepts it; otherwise the message would
    // recommend something that is refused again, and the fixed example is shown instead.
    if (const std::optional<std::string> points = WithDecimalPoints(value); points && reads(*points))
        return "with a decimal point, as " + *points;
    return std::string("as ") + example;
}

TValueReader SecondsInto(double& seconds)
{
    return [&seconds](const std::string& value) -> TOutcome<void> {
        const std::optional<double> number = PositiveNumber(value);
        if (!number)
            return Problem("needs a number of seconds above 0, not " + Quoted(value));
        seconds = *number;
        return {};
    };
}

// Until a size is accepted, `size` keeps the value it came with; ReadPlanCommandLine takes
// TPoint3{} to mean that none was given.
TValueReader SizeInto(TPoint3& size)
{
    return [&size](const std::string& value) -> TOutcome<void> {
        const TOutcome<TPoint3> read = RoomSizeOfText(value);
        if (!read)
            return Problem("takes three lengths in metres above 0, " +
                           DecimalPointExample(value, "20x10x4", [](const std::string& t) {
                               return RoomSizeOfText(t).Ok();
                           }) +
                           ", not " + Quoted(value));
        size = read.Value();
        return {};
    };
}

// An optional and not a number, so that no step stays apart from any step typed; RunNew asks for
// that difference when it words an error.
TValueReader StepInto(std::optional<double>& step)
{
    return [&step](const std::string& value) -> TOutcome<void> {
        const std::optional<double> number = PositiveNumber(value);
        if (!number)
            return Problem("needs a number of metres above 0, " +
                           DecimalPointExample(value, "0.25", [](const std::string& t) {
                               return PositiveNumber(t).has_value();
                           }) +
                           ", not " + Quoted(value));
        step = number;
        return {};
    };
}

// The folder may be left out: line.Folders is then empty, and for most verbs that stands for the
// working folder.
TOption FolderOperand(TPlanCommandLine& line, const char* help)
{
    return {{"FOLDER"}, "", help, "", FolderInto(line.Folders)};
}

TOption RequiredFolderOperand(TPlanCommandLine& line, const char* help)
{
    TOption folder = FolderOperand(line, help);
    folder.Required = true;
    return folder;
}

// Takes the name only. Whether it is the folder's own Input.txt cannot be told here, as the folder
// may come later on the line.
TOption WriteOption(TPlanCommandLine& line)
{
    return {{"--write"}, "FILE",
            "write the layout as an Input.txt to FILE; never the folder's own Input.txt without --in-place",
            "a file name", NameInto(line.Write, "a file name")};
}

TOption InPlaceOption(TPlanCommandLine& line)
{
    return {{"--in-place"}, "", "write the layout into the folder's own Input.txt", "", FlagInto(line.InPlace)};
}

// The only verb whose folder operand repeats; the operand is changed before it goes into the
// table.
TCommand ScoreVerb(TPlanCommandLine& line)
{
    TOption folders = FolderOperand(line, "a folder with Input.txt and Room.toml; several are ranked, best first");
    folders.Repeats = true;
    return {.Name = "score",
            .Brief = "the goal's measure and the figures of one or several layouts",
            .About = "Prints for each FOLDER the goal's measure over the room's region, and the\n"
                     "worst, p95 and median values and the share at or below the threshold of the\n"
                     "goal's axis.\n",
            .Options = {folders,
                        {{"--csv"}, "", "print CSV: axis,points,min,median,p95,max,share_at_or_below,threshold",
                         "", FlagInto(line.Csv)},
                        {{"--all"}, "", "give the figures of every axis: X, Y, Z, XY and XYZ", "",
                         FlagInto(line.All)}}};
}

// A and B share one list, and their order in this table decides which is which: RunCompare takes
// Folders[0] as A and Folders[1] as B, and the differences are B - A.
TCommand CompareVerb(TPlanCommandLine& line)
{
    return {.Name = "compare",
            .Brief = "two layouts side by side, what got better and what worse",
            .About = "Prints the figures of the layouts in the folders A and B and their differences.\n",
            .Options = {{{"A"}, "", "the first folder", "", FolderInto(line.Folders), false, true},
                        {{"B"}, "", "the second folder", "", FolderInto(line.Folders), false, true},
                        {{"--vti"}, "FILE.vti",
                         "also save B - A at the region's grid points for ParaView (VTK image data: arrays X, Y, Z, "
                         "XY and XYZ)",
                         "a file name", VtiFileInto(line.Vti)}}};
}

TCommand SuggestVerb(TPlanCommandLine& line)
{
    return {.Name = "suggest",
            .Brief = "where to add anchors, chosen one at a time",
            .About = "Adds K anchors one at a time, each at the mount candidate that gives the best\n"
                     "goal measure once added (ties: the first in order of x, then y, then z).\n",
            .Options = {FolderOperand(line, "the folder with Input.txt and Room.toml"),
                        {{"--add"}, "K", "the number of anchors to add, 1 to 50 (default 1)", "a number of anchors",
                         AnchorsToAdd(line.Add)},
                        WriteOption(line), InPlaceOption(line)}};
}

// The numbers kept by --keep count from 1, as typed; RunImprove turns them into indices.
TCommand ImproveVerb(TPlanCommandLine& line)
{
    return {.Name = "improve",
            .Brief = "moves anchors one at a time while a move helps",
            .About = "Moves one anchor at a time to the mount candidate that improves the goal most,\n"
                     "until no single move improves it.\n",
            .Options = {FolderOperand(line, "the folder with Input.txt and Room.toml"),
                        {{"--time"}, "S", "stop after S seconds (default: when no single move helps)", "a number of seconds", SecondsInto(line.Seconds)},
                        {{"--keep"}, "LIST",
                         "keep these anchors where they are (already mounted): their numbers in file order, as "
                         "1,3-5",
                         "anchor numbers", AnchorNumbersInto(line.Keep)},
                        WriteOption(line), InPlaceOption(line)}};
}

// Offers neither --write nor --in-place: it reports on the layout and has no new one to save.
TCommand RobustVerb(TPlanCommandLine& line)
{
    return {.Name = "robust",
            .Brief = "the goal's measure when each anchor fails",
            .About = "Prints for each anchor the goal's measure with that anchor left out, worst\n"
                     "first.\n",
            .Options = {FolderOperand(line, "the folder with Input.txt and Room.toml"),
                        {{"--csv"}, "", "print CSV: anchor,name,value and the figures", "", FlagInto(line.Csv)}}};
}

TCommand NewVerb(TPlanCommandLine& line)
{
    return {.Name = "new",
            .Brief = "a new folder with a Room.toml and an Input.txt without anchors",
            .About = "Creates FOLDER with a Room.toml for a room of the given size and an Input.txt\n"
                     "with no anchors whose grid covers the room. Beside an Input.txt without a\n"
                     "Room.toml it writes only the room, and keeps the anchors.\n",
            .Options = {RequiredFolderOperand(line, "the folder to create"),
                        {{"--size"}, "XxYxZ", "the room's size in metres, as 20x10x4", "the room's size",
                         SizeInto(line.Size), false, true},
                        {{"--step"}, "S",
                         "metres per grid unit (default: the smallest of 0.01, 0.02, 0.025, 0.05, ... with which the "
                         "room fits in 100 grid points)",
                         "a number of metres", StepInto(line.Step)}}};
}

// LIST stands before FOLDER in the table, so a single operand is the list and the folder is then
// the working folder. ListText's message for a folder given as the list reminds of this order.
TCommand AddVerb(TPlanCommandLine& line)
{
    return {.Name = "add",
            .Brief = "anchors in metres from a list, appended to the layout",
            .About = "Appends the anchors of LIST, a line each with x, y and z in metres at its end\n"
                     "and the name before them, apart by tabs or, without tabs, by semicolons,\n"
                     "commas or blanks (a first line without digits is a heading), as a\n"
                     "spreadsheet or a survey gives them; and prints the goal's figures before\n"
                     "and after.\n",
            .Options = {{{"LIST"}, "", "the file of anchors in metres; - for standard input", "",
                         OperandInto(line.List, "a file's name is empty"), false, true},
                        FolderOperand(line, "the folder with Input.txt and Room.toml"), WriteOption(line),
                        InPlaceOption(line)}};
}

}  // namespace

// The readers in the table refer to `line`, which must live as long as the returned command.
// Building the table stores nothing in `line`; only reading arguments does. That is why the
// helpers below can build it on a throwaway line, just to look up names.
TCommand PlanCommand(TPlanCommandLine& line)
{
    return {.Name = PlanProgram,
            .About = About,
            .Options = {{{"FOLDER"}, "", "without a verb: open the plan in FOLDER in the planner's window", "",
                         OperandInto(line.WindowFolder, "a folder's name is empty")},
                        {{"--home"}, "", "without a verb: open the window on the home folder ($HOME)", "",
                         [&line](const std::string&) -> TOutcome<void> {
                             line.Home = true;
                             return {};
                         }},
                        {{"--export"}, "FILE",
                         "without a verb: draw the plan's views, colour bar and figures into FILE (.png, .jpg, "
                         "...) and exit, without a window",
                         "a file name", NameInto(line.Export, "a file name")}},
            .Notes = Notes,
            .Verbs = {ScoreVerb(line), CompareVerb(line), SuggestVerb(line), ImproveVerb(line), RobustVerb(line),
                      NewVerb(line), AddVerb(line)},
            .VerbOptional = true};
}

namespace {

// "score, compare, ... or new".
std::string VerbNames()
{
    // No reader is run on it, but the table refers to it, so it is declared first and outlives the
    // table.
    TPlanCommandLine unused;
    const std::vector<TCommand> verbs = PlanCommand(unused).Verbs;
    std::string names;
    // Nothing goes before the first name, " or " before the last and ", " before the others:
    // "score, compare, suggest, improve, robust, new or add".
    for (std::size_t v = 0; v < verbs.size(); ++v)
        names += (v == 0 ? "" : v + 1 == verbs.size() ? " or " : ", ") + verbs[v].Name;
    return names;
}

// An option of a verb given before it ("--csv score"): where it goes.
std::optional<TCommandLineEnd> OptionBeforeItsVerb(const std::vector<std::string>& arguments,
                                                   const TCommandLineEnd& end)
{
    // Recognizes the case by the wording of the general error, so a change to that text would
    // quietly turn this hint off. Only the first argument is looked at, since an option after the
    // verb has its verb already.
    if (end.Exit != ExitBadOption || arguments.empty() || !arguments[0].starts_with("-") ||
        end.Errors.find("unknown option '" + arguments[0] + "'") == std::string::npos)
        return std::nullopt;
    // "--add=2" is the option "--add".
    const std::string option = arguments[0].substr(0, arguments[0].find('='));
    // Compares whole names, so `option` must have lost its "=2" by now; a shortened name finds
    // nothing.
    const auto takes = [&](const TCommand& verb) {
        return std::any_of(verb.Options.begin(), verb.Options.end(), [&](const TOption& o) {
            return std::find(o.Names.begin(), o.Names.end(), option) != o.Names.end();
        });
    };
    TPlanCommandLine unused;
    // Looks for a verb among the later words: "--csv score hall" finds score, which takes --csv,
    // and the message shows "score --csv". If the verb found has no such option, the general error
    // stands. The loop's reference to Verbs keeps the whole temporary command alive until the loop
    // ends.
    for (const TCommand& verb : PlanCommand(unused).Verbs)
        if (std::find(arguments.begin() + 1, arguments.end(), verb.Name) != arguments.end())
            return takes(verb) ? std::optional(BadOption(PlanProgram, "unknown option '" + arguments[0] +
                                                                          "': a verb's options come after it, as " +
                                                                          PlanProgram + " " + verb.Name + " " + option))
                               : std::nullopt;
    return std::nullopt;
}

// A first word that names neither a verb nor a folder is a verb mistyped:
// said so, rather than what the rest of the line then fails on
// ("sugest --add 3 hall": no option --add).
std::optional<TCommandLineEnd> MistypedVerb(const std::string& word)
{
    // An option, or a word with a slash, cannot be meant as a verb. So "./sugest" is left to be
    // treated as a folder, whether it exists or not.
    if (word.empty() || word.starts_with("-") || word.find('/') != std::string::npos)
        return std::nullopt;
    TPlanCommandLine unused;
    // A verb spelled correctly means that the error lies elsewhere, and the caller keeps its own
    // message.
    for (const TCommand& verb : PlanCommand(unused).Verbs)
        if (verb.Name == word)
            return std::nullopt;
    std::error_code error;
    // Whatever exists under that name counts, a file too; what is wrong with it is for whoever
    // opens it to say. The error code keeps the call from throwing.
    if (fs::exists(word, error))
        return std::nullopt;
    return BadOption(PlanProgram, "unknown verb '" + word + "' (" + VerbNames() + "), and no folder of that name "
                                  "either");
}

}  // namespace

// Fills `line` and returns either an end, with its errors and exit status, or one that lets the
// verb or the window go on. The checks run from the general to the particular: first what the
// table refuses, then a mixture of window and verb, then what each verb needs, and last the output
// files, by when the folders are known.
TCommandLineEnd ReadPlanCommandLine(const std::vector<std::string>& arguments, TPlanCommandLine& line)
{
    TCommandLineEnd end = ReadCommandLine(PlanCommand(line), arguments);
    // An end is not always an error, so both hints are tied to ExitBadOption: the first tests it
    // itself, the second is tested here. The misplaced option comes first, as its word starts with
    // '-' and MistypedVerb would pass it over.
    if (end.Ends()) {
        if (std::optional<TCommandLineEnd> misplaced = OptionBeforeItsVerb(arguments, end))
            return *misplaced;
        if (end.Exit == ExitBadOption && !arguments.empty())
            if (std::optional<TCommandLineEnd> mistyped = MistypedVerb(arguments[0]))
                return *mistyped;
        return end;
    }
    line.Verb = end.Verb;
    // A single mistyped word is no error to the table, which takes it for the window's FOLDER.
    // Without this, "sugest" alone would be opened as a plan.
    if (line.Verb.empty() && !line.WindowFolder.empty())
        if (std::optional<TCommandLineEnd> mistyped = MistypedVerb(line.WindowFolder))
            return *mistyped;
    if (line.Home && !line.Verb.empty())
        return BadOption(PlanProgram, "--home opens the window: give it without a verb");
    // Must come before $HOME is put into WindowFolder below; afterwards a folder typed and the
    // home folder look the same.
    if (line.Home && !line.WindowFolder.empty())
        return BadOption(PlanProgram, "give FOLDER or --home, not both");
    if (line.Home) {
        const char* home = std::getenv("HOME");
        // Set but empty counts as not set, since an empty folder would stand for the working
        // folder. The exit status is that of a failure, not of a bad option: the command line
        // itself was right.
        if (home == nullptr || *home == '\0') {
            TCommandLineEnd failed;
            failed.Exit = ExitFailed;
            failed.Errors = std::string(PlanProgram) + ": --home needs the variable HOME, which is not set.\n";
            return failed;
        }
        line.WindowFolder = home;
    }
    // A word before the verb has landed in WindowFolder: "hall score" is answered with "score
    // hall" as the order to type. When --export was given as well, that is named first.
    if (!line.Verb.empty() && (!line.WindowFolder.empty() || !line.Export.empty()))
        return BadOption(PlanProgram, !line.Export.empty()
                                          ? "--export draws the window's plan: give it without a verb"
                                          : "the verb comes first: " + std::string(PlanProgram) + " " + line.Verb +
                                                " " + line.WindowFolder);
    const std::string verb = std::string(PlanProgram) + " " + line.Verb;
    // RunCompare reads Folders[0] and Folders[1] without a check of its own, so exactly two must
    // be certain here.
    if (line.Verb == "compare" && line.Folders.size() != 2)
        return BadOption(verb, "needs two folders, A and B");
    // RunNew takes Folders.front(), which needs a folder to be there; unlike the other verbs, new
    // does not fall back on the working folder.
    if (line.Verb == "new" && line.Folders.empty())
        return BadOption(verb, "needs the FOLDER to create");
    if (line.Verb == "add" && line.List.empty())
        return BadOption(verb, "needs the LIST of anchors in metres (- for standard input)");
    // Three zeros mean that no size was given. No real size is mistaken for that, as SizeInto
    // accepts only lengths above 0.
    if (line.Verb == "new" && line.Size == TPoint3{})
        return BadOption(verb, "needs the room's size: --size XxYxZ in metres");
    // Pointers to the fields and not copies of them: the loop below tells --write from the others
    // by its address.
    const std::pair<const char*, const std::string*> files[] = {
        {"--write", &line.Write}, {"--vti", &line.Vti}, {"--export", &line.Export}};
    // Without a verb, `verb` would end in a blank, so the errors then name the program alone.
    const std::string who = line.Verb.empty() ? std::string(PlanProgram) : verb;
    for (const auto& [option, file] : files) {
        if (file->empty())
            continue;
        if (const std::string problem = OutputFileProblem(option, *file, *file); !problem.empty())
            return BadOption(who, problem);
        // The plan's own files, also through a link; --write is checked
        // against them where its verb knows the folder.
        const std::vector<std::string> plans = line.Verb.empty()    ? std::vector<std::string>{line.WindowFolder}
                                               : line.Folders.empty() ? std::vector<std::string>{""}
                                                                      : line.Folders;
        // An empty folder name stands for the working folder. Each folder on the line is checked,
        // so compare's --vti can replace the own files of neither A nor B.
        if (file != &line.Write)
            for (const std::string& folder : plans)
                if (const std::string own = OwnFileReplaced(*file, folder, IsPlanFolderFileName); !own.empty())
                    return BadOption(who, "'" + std::string(option) + " " + *file + "' would overwrite the plan's own " +
                                              own);
    }
    return end;
}

// The one way every program reads its command line (app/option_table), and
// the window's and viewer's command lines read in-process: the forms a value
// may take, what is refused and how, --help and --version, and verbs each
// with their own options.
#include "app/command_line.h"
#include "app/option_table.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a sample program's readers were given, in the order they were called.
struct TGiven {
    // Each entry reads name=value. An option without a value leaves nothing after the sign, so -q
    // is recorded as "quiet=".
    std::vector<std::string> Calls;
};

// Makes a reader that accepts whatever it is given. The name recorded is the one passed here and
// not the form typed, so -C a and --folder=a both leave "folder=a".
TValueReader Record(TGiven& given, const std::string& option)
{
    // The record is held by reference and must outlive the command built around this reader; the
    // option name is copied, since the reader is called after Record has returned.
    return [&given, option](const std::string& value) -> TOutcome<void> {
        given.Calls.push_back(option + "=" + value);
        return {};
    };
}

// Makes a reader that can refuse. Its problem text starts at "takes" and leaves the option out;
// the refusals expected below have the option's name in front, as in "'--count' takes a whole
// number, not '-1'".
TValueReader Count(TGiven& given)
{
    return [&given](const std::string& value) -> TOutcome<void> {
        // The empty string needs its own test: find_first_not_of finds nothing wrong in it and
        // would let it pass as a number.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
            return Problem("takes a whole number, not '" + value + "'");
        // Reached only by an accepted value, so a refused one leaves no trace in the record.
        given.Calls.push_back("count=" + value);
        return {};
    };
}

// Builds a table with one option of each shape: an operand, whose name has no dash, a value option
// with a short and a long name, one with a long name only, and a flag with both. The fourth field
// is the phrase used when a value is missing: "a folder" gives "'--folder' needs a folder".
TCommand Sample(TGiven& given)
{
    return {.Name = "sample",
            .About = "Does what a sample does.\n",
            .Options = {{{"LAYOUT"}, "", "the layout", "", Record(given, "LAYOUT")},
                        {{"-C", "--folder"}, "DIR", "work in DIR", "a folder", Record(given, "folder")},
                        {{"--count"}, "N", "how many", "a whole number", Count(given)},
                        {{"-q", "--quiet"}, "", "say less", "", Record(given, "quiet")}},
            .Notes = "Exit status: 0 or 2.\n"};
}

// A program with verbs, as axismap-plan: options of its own, then a verb
// with options of the verb's.
TCommand SampleWithVerbs(TGiven& given)
{
    // --verbose belongs to the program and is read before the verb. LAYOUT and --count belong to
    // score and --by to compare, so the same word can be right for one verb and unknown to the
    // other.
    return {.Name = "planner",
            .About = "Plans.\n",
            .Options = {{{"--verbose"}, "", "say more", "", Record(given, "verbose")}},
            .Verbs = {{.Name = "score",
                       .Brief = "score one layout",
                       .About = "Scores a layout.\n",
                       .Options = {{{"LAYOUT"}, "", "the layout", "", Record(given, "LAYOUT")},
                                   {{"--count"}, "N", "how many", "a whole number", Count(given)}}},
                      {.Name = "compare",
                       .Brief = "compare two layouts",
                       .About = "Compares layouts.\n",
                       .Options = {{{"--by"}, "ROW", "the row compared", "a map row", Record(given, "by")}}}}};
}

// Builds the whole error text of a wrongly written command line. For a verb the program is passed
// as "planner score", so that the hint in the second line leads to the verb's own help.
std::string Refusal(const std::string& program, const std::string& problem)
{
    return program + ": " + problem + "\nTry '" + program + " --help' for the options.\n";
}

struct TLineCase {
    std::vector<std::string> Arguments;
    // -1 means the line was read and the program goes on; 0 means help or the version was asked
    // for, and 2 that the line was refused.
    int Exit;
    std::string Errors;               // exactly; for exit -1 the readers' calls below
    // Compared when Exit is -1. For a refused line the table does not say which readers had
    // already run.
    std::vector<std::string> Calls;
};

TEST(OptionTableTest, FormsOfAValueAndWhatIsRefused)
{
    // In -qCa the flag q is taken first, then C takes the rest of the argument, "a", as its value;
    // in -qC nothing is left and C needs a folder. A repeat is recognised across the names of one
    // option but told by the name used second, so -C a --folder b complains of --folder. A word
    // such as -platform is refused whole.
    const TLineCase cases[] = {
        {{}, -1, "", {}},
        {{"--folder", "a", "--count=3", "-q", "L"}, -1, "", {"folder=a", "count=3", "quiet=", "LAYOUT=L"}},
        {{"--folder=a"}, -1, "", {"folder=a"}},
        {{"-C", "a"}, -1, "", {"folder=a"}},
        {{"-Ca"}, -1, "", {"folder=a"}},
        {{"-qCa"}, -1, "", {"quiet=", "folder=a"}},
        // A value is taken as given, also when it looks like an option.
        {{"--count", "-1"}, 2, Refusal("sample", "'--count' takes a whole number, not '-1'"), {}},
        {{"--folder", "--quiet"}, -1, "", {"folder=--quiet"}},
        {{"--count="}, 2, Refusal("sample", "'--count' needs a whole number"), {}},
        {{"--count"}, 2, Refusal("sample", "'--count' needs a whole number"), {}},
        // An empty value is none, wherever it stands: the argument after
        // it is never taken instead (--folder=$DIR with DIR unset).
        {{"--folder=", "L"}, 2, Refusal("sample", "'--folder' needs a folder"), {}},
        {{"-q", "--count=", "3", "L"}, 2, Refusal("sample", "'--count' needs a whole number"), {}},
        {{"--", "--folder=", }, -1, "", {"LAYOUT=--folder="}},
        {{"-q", "-C"}, 2, Refusal("sample", "'-C' needs a folder"), {}},
        {{"-qC"}, 2, Refusal("sample", "'-C' needs a folder"), {}},
        {{"--folder"}, 2, Refusal("sample", "'--folder' needs a folder"), {}},
        {{"--count", "1", "--count=2"}, 2, Refusal("sample", "'--count' is given twice"), {}},
        {{"-C", "a", "--folder", "b"}, 2, Refusal("sample", "'--folder' is given twice"), {}},
        {{"-q", "--quiet"}, 2, Refusal("sample", "'--quiet' is given twice"), {}},
        {{"-qq"}, 2, Refusal("sample", "'-q' is given twice"), {}},
        {{"--quiet=yes"}, 2, Refusal("sample", "'--quiet' takes no value"), {}},
        {{"--quiet=true"}, 2, Refusal("sample", "'--quiet' takes no value"), {}},
        {{"--fast"}, 2, Refusal("sample", "unknown option '--fast'"), {}},
        {{"--count=1", "-x"}, 2, Refusal("sample", "unknown option '-x'"), {}},
        {{"-platform", "offscreen"}, 2, Refusal("sample", "unknown option '-platform'"), {}},
        {{"a", "b"}, 2, Refusal("sample", "one layout at most, not both a and b"), {}},
        // "--" ends the options: what follows is an operand.
        {{"--", "-odd-name"}, -1, "", {"LAYOUT=-odd-name"}},
        {{"--", "a", "-b"}, 2, Refusal("sample", "one layout at most, not both a and -b"), {}},
        {{"--", "a", "--"}, 2, Refusal("sample", "one layout at most, not both a and --"), {}},
        // The first refusal in the order of the command line is told.
        {{"--count", "x", "--folder", "--"}, 2, Refusal("sample", "'--count' takes a whole number, not 'x'"), {}},
        {{"--count=x", "--help"}, 0, "", {}},
        {{"--version", "--help"}, 0, "", {}},
        {{"--help=1"}, 2, Refusal("sample", "'--help' takes no value"), {}},
    };
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        // A fresh record for each row, or the calls of one row would show up in the next.
        TGiven given;
        const TCommandLineEnd end = ReadCommandLine(Sample(given), c.Arguments);
        EXPECT_EQ(end.Exit, c.Exit);
        EXPECT_EQ(end.Errors, c.Errors);
        if (c.Exit < 0) {
            // Compares the order too: the readers must run as the options stand on the command
            // line, not as they stand in the table.
            EXPECT_EQ(given.Calls, c.Calls);
        }
        if (c.Exit == 0) {
            // Asking for help or the version hands nothing to the readers. It also wins over a bad
            // value standing before it, as the row --count=x --help shows with its exit status of
            // 0.
            EXPECT_EQ(given.Calls, std::vector<std::string>());
        }
    }
}

TEST(OptionTableTest, HelpAndVersionComeFromTheTable)
{
    TGiven given;
    const TCommandLineEnd help = ReadCommandLine(Sample(given), {"-h"});
    EXPECT_EQ(help.Exit, 0);
    EXPECT_EQ(help.Errors, "");
    // The text is compared to the letter, spaces included. The widest left column, "-C DIR,
    // --folder DIR", has 20 characters; with an indent of two and a gap of two, every help text
    // starts after 24. The usage line breaks between options, never inside a bracket, and goes on
    // under the first one.
    EXPECT_EQ(help.Output,
              "Usage: sample [LAYOUT] [-C DIR | --folder DIR] [--count N] [-q | --quiet]\n"
              "              [-h | --help] [--version]\n"
              "Does what a sample does.\n"
              "  LAYOUT                the layout\n"
              "  -C DIR, --folder DIR  work in DIR\n"
              "  --count N             how many\n"
              "  -q, --quiet           say less\n"
              "  -h, --help            print this help and exit\n"
              "  --version             print the version and exit\n"
              "Options with a value also take the form --option=value, and -C DIR the form\n"
              "-CDIR.\n"
              "Exit status: 0 or 2.\n");
    const TCommandLineEnd version = ReadCommandLine(Sample(given), {"--version"});
    EXPECT_EQ(version.Exit, 0);
    // The version comes from a macro set outside this file, so a new version needs no change here.
    EXPECT_EQ(version.Output, std::string("sample ") + AXISMAP_VERSION + "\n");
    // The left columns alone, in the order of the table, with the built-in --help and --version
    // last.
    EXPECT_EQ(OptionColumns(Sample(given)),
              (std::vector<std::string>{"LAYOUT", "-C DIR, --folder DIR", "--count N", "-q, --quiet", "-h, --help",
                                        "--version"}));
}

// A long help is wrapped under its column; a column too wide for the list
// puts its help on the next line.
TEST(OptionTableTest, UsageWrapsLongLines)
{
    // The command has no About and no Notes, so the expected text goes straight from the usage
    // line to the options. The readers are left empty because only the text is made and no value
    // is read.
    const TCommand command{.Name = "wide",
                           .Options = {{{"--a-very-long-option-name"}, "VALUE", "one two three four five six seven "
                                        "eight nine ten eleven twelve thirteen fourteen fifteen sixteen",
                                        "a value", {}},
                                       {{"-n"}, "N", "short", "a value", {}}}};
    // The 31 characters of the long option do not widen the list. The column is set by "-h,
    // --help" with 10, so help starts after 2 + 10 + 2 = 14 characters, also on the lines below
    // the long option. The usage line has 78 characters and stays whole; the longer help is broken
    // between words.
    EXPECT_EQ(UsageText(command),
              "Usage: wide [--a-very-long-option-name VALUE] [-n N] [-h | --help] [--version]\n"
              "  --a-very-long-option-name VALUE\n"
              "              one two three four five six seven eight nine ten eleven twelve\n"
              "              thirteen fourteen fifteen sixteen\n"
              "  -n N        short\n"
              "  -h, --help  print this help and exit\n"
              "  --version   print the version and exit\n"
              "Options with a value also take the form --option=value, and -n N the form -nN.\n");
}

TEST(OptionTableTest, VerbsHaveTheirOwnOptionsAndHelp)
{
    // Once the verb is read, refusals name "planner score" or "planner compare"; before that, just
    // "planner". A line that gives only --verbose still lacks its verb. In "compare score" the
    // second word is no second verb but an operand, and compare takes none.
    const TLineCase cases[] = {
        {{"score", "L", "--count", "4"}, -1, "", {"LAYOUT=L", "count=4"}},
        {{"--verbose", "compare", "--by=XY"}, -1, "", {"verbose=", "by=XY"}},
        {{}, 2, Refusal("planner", "needs a verb: score or compare"), {}},
        {{"--verbose"}, 2, Refusal("planner", "needs a verb: score or compare"), {}},
        {{"score", "--by", "X"}, 2, Refusal("planner score", "unknown option '--by'"), {}},
        {{"score", "--count", "-2"}, 2, Refusal("planner score", "'--count' takes a whole number, not '-2'"), {}},
        {{"score", "--count", "1", "--count", "2"}, 2, Refusal("planner score", "'--count' is given twice"), {}},
        {{"score", "--count"}, 2, Refusal("planner score", "'--count' needs a whole number"), {}},
        {{"compare", "score"}, 2, Refusal("planner compare", "unexpected argument 'score'"), {}},
        {{"rank"}, 2, Refusal("planner", "unknown verb 'rank' (score or compare)"), {}},
    };
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        TGiven given;
        const TCommandLineEnd end = ReadCommandLine(SampleWithVerbs(given), c.Arguments);
        EXPECT_EQ(end.Exit, c.Exit);
        EXPECT_EQ(end.Errors, c.Errors);
        if (c.Exit < 0) {
            EXPECT_EQ(given.Calls, c.Calls);
            // The verb is the first argument unless --verbose stands before it, in which case it
            // is the second.
            EXPECT_EQ(end.Verb, c.Arguments[c.Arguments[0] == "--verbose" ? 1 : 0]);
        }
    }

    TGiven given;
    const TCommandLineEnd verbHelp = ReadCommandLine(SampleWithVerbs(given), {"score", "--help"});
    EXPECT_EQ(verbHelp.Exit, 0);
    // Only the verb's options and --help are listed, without the program's --verbose and
    // --version. The closing sentence ends at --option=value, since score has no short option with
    // a value that could show the joined form.
    EXPECT_EQ(verbHelp.Output,
              "Usage: planner score [LAYOUT] [--count N] [-h | --help]\n"
              "Scores a layout.\n"
              "  LAYOUT      the layout\n"
              "  --count N   how many\n"
              "  -h, --help  print this help and exit\n"
              "Options with a value also take the form --option=value.\n");
    const TCommandLineEnd help = ReadCommandLine(SampleWithVerbs(given), {"--help"});
    // The verbs form a list of their own with its own column width, using each verb's Brief; the
    // About text appears in the verb's help only. The sentence on values is absent because
    // --verbose takes none.
    EXPECT_EQ(help.Output,
              "Usage: planner [--verbose] [-h | --help] [--version] VERB [OPTION...]\n"
              "Plans.\n"
              "  --verbose   say more\n"
              "  -h, --help  print this help and exit\n"
              "  --version   print the version and exit\n"
              "Verbs (planner VERB --help tells more):\n"
              "  score    score one layout\n"
              "  compare  compare two layouts\n");
    // A verb has no --version of its own.
    EXPECT_EQ(ReadCommandLine(SampleWithVerbs(given), {"score", "--version"}).Errors,
              Refusal("planner score", "unknown option '--version'"));
}

// As axismap-plan: score takes any number of folders, compare two, and
// no verb at all is left to the program.
TCommand SampleWithOperands(TGiven& given)
{
    // The last field of FOLDER, true, lets the operand repeat; the options that leave it out may
    // be given once. A and B are filled in the order of the table, so the first operand of compare
    // goes to A and the second to B.
    return {.Name = "planner",
            .Verbs = {{.Name = "score",
                       .Options = {{{"FOLDER"}, "", "a folder", "", Record(given, "FOLDER"), true},
                                   {{"--csv"}, "", "as CSV", "", Record(given, "csv")}}},
                      {.Name = "compare",
                       .Options = {{{"A"}, "", "the first", "", Record(given, "A")},
                                   {{"B"}, "", "the second", "", Record(given, "B")}}}},
            .VerbOptional = true};
}

TEST(OptionTableTest, OperandsThatRepeatAndVerbsThatMayBeLeftOut)
{
    // Operands set an upper limit and no lower one: score without a folder and compare with just
    // one are both accepted, and the count is left to the program. Repeating is a matter of each
    // option, so --csv twice is refused beside a FOLDER that repeats. An optional verb may be
    // missing but not misspelt, as rank shows.
    const TLineCase cases[] = {
        {{}, -1, "", {}},
        {{"score"}, -1, "", {}},
        {{"score", "a", "--csv", "b", "c"}, -1, "", {"FOLDER=a", "csv=", "FOLDER=b", "FOLDER=c"}},
        {{"score", "a", "a"}, -1, "", {"FOLDER=a", "FOLDER=a"}},
        {{"score", "--csv", "--csv"}, 2, Refusal("planner score", "'--csv' is given twice"), {}},
        {{"compare", "x", "y"}, -1, "", {"A=x", "B=y"}},
        {{"compare", "x"}, -1, "", {"A=x"}},
        {{"compare", "x", "y", "z"}, 2, Refusal("planner compare", "unexpected argument 'z'"), {}},
        {{"rank"}, 2, Refusal("planner", "unknown verb 'rank' (score or compare)"), {}},
    };
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        TGiven given;
        const TCommandLineEnd end = ReadCommandLine(SampleWithOperands(given), c.Arguments);
        EXPECT_EQ(end.Exit, c.Exit);
        EXPECT_EQ(end.Errors, c.Errors);
        if (c.Exit < 0) {
            EXPECT_EQ(given.Calls, c.Calls);
            // Without arguments there is no first one to look at, and the verb must come back
            // empty; that is how a program can tell that none was given.
            EXPECT_EQ(end.Verb, c.Arguments.empty() ? "" : c.Arguments[0]);
        }
    }
    TGiven given;
    // The first line is exactly 60 characters with its line break. The brackets around VERB mark
    // it as optional; the planner with a required verb shows it bare.
    EXPECT_EQ(UsageText(SampleWithOperands(given)).substr(0, 60),
              "Usage: planner [-h | --help] [--version] [VERB [OPTION...]]\n");
    // With true the columns are those of a verb, which has no --version. The dots after FOLDER
    // mark the operand that may repeat.
    EXPECT_EQ(OptionColumns(SampleWithOperands(given).Verbs[0], true),
              (std::vector<std::string>{"FOLDER...", "--csv", "-h, --help"}));
}

struct TFolderCase {
    std::vector<std::string> Arguments;
    // As in TLineCase, and 1 for a line that is written correctly but names a folder that cannot
    // be used. That error has no hint about --help.
    int Exit;
    std::string Errors;  // exactly
    const char* Folder;  // below the scratch folder; "" for the working folder
};

TEST(CommandLineTest, Window)
{
    // Must come before the folder and the file are made: their names are relative, and the paths
    // expected below lie under this folder.
    TScratchFolder folder;
    fs::create_directory("results");
    TScratchFolder::WriteFile("plain.txt", "x");
    // An accepted folder comes back as an absolute path without "./" or a trailing slash, so
    // ./results/ and results give the same one. Two folders are refused even when they are the
    // same, and --home counts as naming one. --axis is known to the viewer but not to the window.
    const TFolderCase cases[] = {
        {{}, -1, "", ""},
        {{"results"}, -1, "", "results"},
        {{"./results/"}, -1, "", "results"},
        {{"--", "results"}, -1, "", "results"},
        {{"--help"}, 0, "", ""},
        {{"results", "--version"}, 0, "", ""},
        {{"missing"}, 1, "axismap: the folder missing does not exist.\n", ""},
        {{"plain.txt"}, 1, "axismap: plain.txt is no folder.\n", ""},
        {{"results", "results"}, 2, Refusal("axismap", "one folder at most, not both results and results"), ""},
        {{"--home", "results"}, 2, Refusal("axismap", "give FOLDER or --home, not both"), ""},
        {{"--home", "--home"}, 2, Refusal("axismap", "'--home' is given twice"), ""},
        {{"--home=yes"}, 2, Refusal("axismap", "'--home' takes no value"), ""},
        {{"--axis", "X"}, 2, Refusal("axismap", "unknown option '--axis'"), ""},
        {{"-platform", "offscreen"}, 2, Refusal("axismap", "unknown option '-platform'"), ""},
    };
    for (const TFolderCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        const TCommandLine line = ReadWindowCommandLine(c.Arguments);
        EXPECT_EQ(line.Exit, c.Exit);
        EXPECT_EQ(line.Errors, c.Errors);
        if (c.Exit == 0) {
            // Only that there is some text; its exact form is checked with the sample table above.
            EXPECT_NE(line.Output, "");
        }
        if (c.Exit < 0) {
            // The first character tells whether a folder is expected. An empty name must not be
            // joined to the scratch path, because that would yield the path with a slash at its
            // end instead of an empty string.
            EXPECT_EQ(line.Folder, *c.Folder ? (folder.Path() / c.Folder).string() : "");
        }
    }
}

TEST(CommandLineTest, HomeFolder)
{
    TScratchFolder folder;
    const char* previous = std::getenv("HOME");
    // The value is copied, since setenv below may change or release the memory that getenv's
    // pointer refers to.
    const std::string saved = previous ? previous : "";
    setenv("HOME", folder.Path().c_str(), 1);
    EXPECT_EQ(ReadWindowCommandLine({"--home"}).Folder, folder.Path().string());
    EXPECT_EQ(ReadViewerCommandLine({"--home"}).Folder, folder.Path().string());
    unsetenv("HOME");
    const TCommandLine unset = ReadWindowCommandLine({"--home"});
    // Status 1 and not 2: the command line is in order, and it is the environment that lacks
    // something.
    EXPECT_EQ(unset.Exit, 1);
    EXPECT_EQ(unset.Errors, "axismap: --home needs the variable HOME, which is not set.\n");
    // If HOME was not set before, the unsetenv above has already restored that state. The checks
    // are EXPECT and not ASSERT, so a failing one does not skip this step and leave HOME changed
    // for later tests.
    if (previous)
        setenv("HOME", saved.c_str(), 1);
}

TEST(CommandLineTest, Viewer)
{
    TScratchFolder folder;
    fs::create_directory("results");
    struct TCase {
        std::vector<std::string> Arguments;
        int Exit;
        std::string Errors;  // exactly
        // Empty when the option is not given, so --slice=0 stays distinct from no slice at all.
        // Row is the number of a map row: Y gives 1, Z gives 2, XY gives 3 and XYZ gives 4, in
        // small letters too.
        std::optional<int> Row, Slice, Zoom;
        // An empty string stands for no export.
        const char* Export;
    } const cases[] = {
        {{}, -1, "", {}, {}, {}, ""},
        {{"results", "--axis", "XY", "--slice", "36", "--zoom", "1", "--export", "xy.png"}, -1, "", 3, 36, 1, "xy.png"},
        {{"--axis=z", "--slice=0", "--zoom=32", "--export=out/z.jpg"}, -1, "", 2, 0, 32, "out/z.jpg"},
        {{"--axis", "Y"}, -1, "", 1, {}, {}, ""},
        {{"--axis", "xyz"}, -1, "", 4, {}, {}, ""},
        {{"--axis", "W"}, 2, Refusal("axismap-view", "'--axis' takes X, Y, Z, XY or XYZ, not 'W'"), {}, {}, {}, ""},
        {{"--axis"}, 2, Refusal("axismap-view", "'--axis' needs X, Y, Z, XY or XYZ"), {}, {}, {}, ""},
        {{"--slice", "100"}, 2, Refusal("axismap-view", "'--slice' takes a slice from 0 to 99, not '100'"), {}, {}, {},
         ""},
        {{"--slice", "-1"}, 2, Refusal("axismap-view", "'--slice' takes a slice from 0 to 99, not '-1'"), {}, {}, {},
         ""},
        {{"--slice=-1"}, 2, Refusal("axismap-view", "'--slice' takes a slice from 0 to 99, not '-1'"), {}, {}, {}, ""},
        {{"--slice", "4x"}, 2, Refusal("axismap-view", "'--slice' takes a slice from 0 to 99, not '4x'"), {}, {}, {},
         ""},
        {{"--slice", "1", "--slice", "2"}, 2, Refusal("axismap-view", "'--slice' is given twice"), {}, {}, {}, ""},
        {{"--zoom", "0"}, 2, Refusal("axismap-view", "'--zoom' takes a whole number from 1 to 32, not '0'"), {}, {},
         {}, ""},
        {{"--zoom", "33"}, 2, Refusal("axismap-view", "'--zoom' takes a whole number from 1 to 32, not '33'"), {}, {},
         {}, ""},
        {{"--export"}, 2, Refusal("axismap-view", "'--export' needs a file name"), {}, {}, {}, ""},
        {{"--export", "--axis", "X"}, 2, Refusal("axismap-view", "'--export' needs a file name, not '--axis'"), {}, {},
         {}, ""},
        {{"--export="}, 2, Refusal("axismap-view", "'--export' needs a file name"), {}, {}, {}, ""},
        {{"--picture", "x.png"}, 2, Refusal("axismap-view", "unknown option '--picture'"), {}, {}, {}, ""},
        {{"missing", "--export", "x.png"}, 1, "axismap-view: the folder missing does not exist.\n", {}, {}, {}, ""},
        {{"--version"}, 0, "", {}, {}, {}, ""},
    };
    // The rows test both ends of each range: slice 0 passes while -1 and 100 are refused, and zoom
    // 1 and 32 pass while 0 and 33 are refused. In --slice -1 the second argument is read as the
    // value, so the complaint is about the range and not about an unknown option. --export is
    // stricter and refuses --axis as a file name.
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        const TViewerCommandLine line = ReadViewerCommandLine(c.Arguments);
        EXPECT_EQ(line.Exit, c.Exit);
        EXPECT_EQ(line.Errors, c.Errors);
        // After a refusal, or when help or the version was printed, the program stops, so the
        // remaining fields are not compared.
        if (c.Exit >= 0)
            continue;
        EXPECT_EQ(line.Row, c.Row);
        EXPECT_EQ(line.Slice, c.Slice);
        EXPECT_EQ(line.Zoom, c.Zoom);
        // The name is kept as typed, neither made absolute nor checked: out/z.jpg is accepted
        // although no folder out was made here.
        EXPECT_EQ(line.ExportFile, c.Export);
    }
}

// The viewer's --axis lists every map row of the table, in its usage too.
TEST(CommandLineTest, ViewerUsageListsEveryMapRow)
{
    const TViewerCommandLine help = ReadViewerCommandLine({"--help"});
    // The text as one line, however it is wrapped.
    std::string text;
    // Dropping blanks and line breaks makes the search independent of where the usage wraps, and
    // is why the texts looked for below have no spaces: "[--axis X|Y" becomes "[--axisX|Y".
    for (char c : help.Output)
        if (c != ' ' && c != '\n')
            text += c;
    EXPECT_NE(text.find("[--axisX|Y|Z|XY|XYZ]"), std::string::npos) << help.Output;
    // The help of --axis must also say what the combined rows mean, not just list their names.
    EXPECT_NE(text.find("X,Y,Z,XY(thelargerofXandY)orXYZ(thelargestofX,YandZ)"), std::string::npos)
        << help.Output;
}

}  // namespace

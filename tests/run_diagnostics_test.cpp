// What the runner tells about a run beyond its results: warnings about input
// that reads but is likely not what was meant, and for a failed run the line
// saying where, right before the message. Neither changes the exit status or
// any file, and the message stays alone on the last line.
#include "support/files.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The trailing space belongs to the prefix, so cutting the prefix off leaves the bare warning text
// that the table holds.
const std::string WarningPrefix = "axismap-run: warning: ";

struct TRunLines {
    std::vector<std::string> Warnings;  // without their prefix
    std::vector<std::string> Others;    // every other line, in order
};

// Splits at LF and sorts each line by its prefix. A final LF adds no empty line, so empty text
// gives two empty lists, while blank lines inside the text are kept in Others.
TRunLines Lines(const std::string& stderrText)
{
    TRunLines lines;
    std::istringstream in(stderrText);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(WarningPrefix))
            lines.Warnings.push_back(line.substr(WarningPrefix.size()));
        else
            lines.Others.push_back(line);
    }
    return lines;
}

// One run's input, command line and folder, with what it must give. Warnings are listed in the
// order they are printed. NeedsPictures comes last and has a default, so a row can leave it out;
// the rows that pass --picture set it.
struct TWarningCase {
    const char* Name;
    std::string Input;
    std::vector<std::string> Arguments;
    std::vector<std::string> Present;  // files in the folder before the run
    std::vector<std::string> Warnings;
    int ExitCode;
    bool NeedsPictures = false;
};

const std::string TwoPoints = "2\n0 0 0\n3 3 3\n";

// A point takes numbers across line ends until it is full: 1 2 and then 3 4 give (1, 2, 3), and
// the 4 is skipped. Size 4 ends at slice 003, so X004 is a leftover; consecutive numbers join into
// a range, and Z009 stands alone. X100 goes unnamed, as the largest size, 100, ends at slice 099.
// The UTF-16 texts need an explicit length because a plain literal would end at its first NUL, and
// "\0" "3" is split because \03 would be one octal escape. Rows with exit code 1 can still expect
// warnings.
const TWarningCase WarningCases[] = {
    {"clean input", "t\n4\n0.02\n" + TwoPoints, {}, {}, {}, 0},
    {"fewer points than announced", "t\n4\n0.02\n3\n0 0 0\n3 3 3\n", {}, {},
     {"Input.txt line 7: the file ends after 2 of the 3 reference points: the missing ones read as (0, 0, 0)"}, 0},
    {"the file ends inside a point", "t\n4\n0.02\n3\n0 0 0\n1 1", {}, {},
     {"Input.txt line 6: the file ends inside reference point 2 of 3: its missing coordinates read as 0, "
      "and the points after it as (0, 0, 0)"},
     0},
    {"a point line with two numbers", "t\n4\n0.02\n3\n0 0 0\n1 2\n3 4\n3 3 3\n", {}, {},
     {"Input.txt line 6: reference point 2 has only 2 numbers on its line: its z was taken from line 7, and "
      "the rest of line 7 was skipped"},
     0},
    {"a point line with one number", "t\n4\n0.02\n2\n0 0 0\n1\n\n2\n3 9\n", {}, {},
     {"Input.txt line 6: reference point 2 has only 1 number on its line: its y and z were taken from lines 8 "
      "and 9, and the rest of line 9 was skipped"},
     0},
    {"an empty file", "", {}, {},
     {"Input.txt line 1: the file ends before the grid size: it, the error scale and the reference point count "
      "read as 0",
      "Input.txt line 1: grid size 0: there is no grid point, so nothing is computed and no slice file is "
      "written"},
     0},
    // The start of a file saved as UTF-16: a NUL beside each character.
    {"UTF-16 text",
     std::string("\xFF\xFEt\0\r\0\n\0" "3\0\r\0\n\0" "0\0.\0" "0\0" "2\0\r\0\n\0" "2\0\r\0\n\0", 30),
     {},
     {},
     {"Input.txt line 1: the file looks like UTF-16 text (it starts with a UTF-16 byte order mark), as some "
      "editors save \"Unicode\": it is read byte by byte, so its numbers read wrong; save it as plain text (UTF-8 "
      "or ASCII)",
      "Input.txt line 4: the file ends after 0 of the 2 reference points: the missing ones read as (0, 0, 0)",
      "Input.txt line 3: error scale 0 is not above 0: the values come out 0 or below and show as pure red, the "
      "colour of the best values"},
     0},
    {"UTF-16 text without its mark", std::string("t\0\r\0\n\0" "3\0\r\0\n\0", 12), {}, {},
     {"Input.txt line 1: the file looks like UTF-16 text (its first line holds NUL bytes), as some editors save "
      "\"Unicode\": it is read byte by byte, so its numbers read wrong; save it as plain text (UTF-8 or ASCII)",
      "Input.txt line 3: the file ends before the error scale: it and the reference point count read as 0",
      "Input.txt line 3: error scale 0 is not above 0: the values come out 0 or below and show as pure red, the "
      "colour of the best values",
      "Input.txt line 3: 0 reference points: with fewer than two there is no spread, so every value is the cap "
      "99.9999"},
     0},
    {"lines that end in CR alone", "t\r4\r0.02\r2\r0 0 0\r3 3 3\r", {}, {},
     {"Input.txt line 1: the file ends before the grid size: it, the error scale and the reference point count "
      "read as 0 (its lines end in CR alone, which ends no line: use LF or CR LF)",
      "Input.txt line 1: grid size 0: there is no grid point, so nothing is computed and no slice file is "
      "written"},
     0},
    {"the file ends before the error scale", "t\n4\n", {}, {},
     {"Input.txt line 3: the file ends before the error scale: it and the reference point count read as 0",
      "Input.txt line 3: error scale 0 is not above 0: the values come out 0 or below and show as pure red, the "
      "colour of the best values",
      "Input.txt line 3: 0 reference points: with fewer than two there is no spread, so every value is the cap "
      "99.9999"},
     0},
    {"a negative grid size", "t\n-5\n0.02\n" + TwoPoints, {}, {},
     {"Input.txt line 2: grid size -5: there is no grid point, so nothing is computed and no slice file is "
      "written"},
     0},
    {"error scale 0", "t\n4\n0\n" + TwoPoints, {}, {},
     {"Input.txt line 3: error scale 0 is not above 0: the values come out 0 or below and show as pure red, the "
      "colour of the best values"},
     0},
    {"a negative error scale", "t\n4\n-3e-1\n" + TwoPoints, {}, {},
     {"Input.txt line 3: error scale -0.3 is not above 0: the values come out 0 or below and show as pure red, "
      "the colour of the best values"},
     0},
    {"one reference point", "t\n4\n0.02\n1\n1 1 1\n", {}, {},
     {"Input.txt line 4: 1 reference point: with fewer than two there is no spread, so every value is the cap "
      "99.9999"},
     0},
    {"a small grid and a picture", "t\n20\n0.02\n" + TwoPoints, {"--picture", "maps.png"}, {},
     {"Input.txt line 2: grid size 20 is below 37: the picture's columns for slices 20 to 36 lie beyond the "
      "grid and show earlier or zero values"},
     0, true},
    {"a grid of 33 leaves one column", "t\n33\n0.02\n" + TwoPoints, {"--picture", "maps.png"}, {},
     {"Input.txt line 2: grid size 33 is below 37: the picture's column for slice 36 lies beyond the grid and "
      "shows earlier or zero values"},
     0, true},
    {"a grid of 36 leaves one column", "t\n36\n0.02\n" + TwoPoints, {"--picture", "maps.png"}, {},
     {"Input.txt line 2: grid size 36 is below 37: the picture's column for slice 36 lies beyond the grid and "
      "shows earlier or zero values"},
     0, true},
    {"a grid of 37 fills every column", "t\n37\n0.02\n" + TwoPoints, {"--picture", "maps.png"}, {}, {}, 0, true},
    {"a small grid without a picture", "t\n20\n0.02\n" + TwoPoints, {}, {}, {}, 0},
    {"slice files of a larger grid", "t\n4\n0.02\n" + TwoPoints, {},
     {"X004.txt", "X005.txt", "Y004.txt", "Y005.txt", "Z004.txt", "Z005.txt", "Z009.txt", "X100.txt"},
     {"X004.txt to X005.txt, Y004.txt to Y005.txt, Z004.txt to Z005.txt and Z009.txt are from an earlier, larger "
      "grid: grid size 4 leaves them as they are"},
     0},
    {"one slice file of a larger grid", "t\n4\n0.02\n" + TwoPoints, {}, {"Y004.txt"},
     {"Y004.txt is from an earlier, larger grid: grid size 4 leaves it as it is"}, 0},
    {"a short line explains a failure on the next", "t\n4\n0.02\n2\n1 2\n3,5 4\n", {}, {},
     {"Input.txt line 5: reference point 1 has only 2 numbers on its line: its z was taken from line 6, and the "
      "rest of line 6 was skipped"},
     1},
    {"a point line beyond the count", "t\n4\n0.02\n" + TwoPoints + "1 1 1   spare\n", {}, {},
     {"Input.txt line 7 holds a point beyond the 2 that line 4 asks for; it is not read"}, 0},
    {"a coordinate beyond a double ends the reading, not the file", "t\n4\n0.02\n2\n1e400 0 0\n0 0 0\n", {}, {}, {},
     1},
    {"the same on a later point", "t\n4\n0.02\n2\n0 0 0\n0 -1e400 0\n", {}, {}, {}, 1},
    {"the values' warnings hold for a run that fails later", "t\n2\n1e308\n1\n0 0 0\n", {}, {},
     {"Input.txt line 4: 1 reference point: with fewer than two there is no spread, so every value is the cap "
      "99.9999"},
     0},
};

// What warnings must not change: the exit status and the files.
struct TPlainOutcome {
    int ExitCode;
    // Maps each file name to its contents. A map is sorted by name, so equality does not depend on
    // the order in which the files were found.
    std::map<std::string, std::string> Files;
    bool operator==(const TPlainOutcome&) const = default;
};

// googletest finds this through argument-dependent lookup when an EXPECT_EQ fails, so it has to
// stay in the namespace of TPlainOutcome. It prints sizes instead of contents: outcomes whose
// files differ in bytes but not in length look alike in the message, though they compare unequal.
std::ostream& operator<<(std::ostream& out, const TPlainOutcome& outcome)
{
    out << "exit " << outcome.ExitCode << ", files:";
    for (const auto& [name, bytes] : outcome.Files)
        out << " " << name << " (" << bytes.size() << " bytes)";
    return out;
}

// Runs one case from scratch in a folder of its own. Input.txt and the Present files must be
// written before the runner starts. The exit code and files are returned for comparing, while the
// full result, with its output text, goes out through the reference.
TPlainOutcome RunIn(const TWarningCase& c, std::vector<std::string> arguments, TRunnerResult& result)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", c.Input);
    for (const std::string& name : c.Present)
        TScratchFolder::WriteFile(name, "from before\r\n");
    result = RunRunner(arguments);
    // The returned value is built before the locals are destroyed, so the scratch folder still
    // exists while WrittenFiles runs.
    return {result.ExitCode, WrittenFiles()};
}

// Runs each case twice in separate folders, as given and with --quiet, and takes the quiet run as
// the yardstick for exit status and files.
TEST(RunDiagnosticsTest, WarningsChangeNeitherFilesNorExitStatus)
{
    for (const TWarningCase& c : WarningCases) {
        SCOPED_TRACE(c.Name);
        // This leaves out the one row and goes on with the table; GTEST_SKIP would return from the
        // whole test.
        if (c.NeedsPictures && !AXISMAP_RUNNER_PICTURES)
            continue;
        TRunnerResult warned, quiet;
        TPlainOutcome outcome = RunIn(c, c.Arguments, warned);
        // A copy, because the case is const and the two argument lists may differ in --quiet
        // alone.
        std::vector<std::string> quietArguments = c.Arguments;
        quietArguments.push_back("--quiet");
        TPlainOutcome quietOutcome = RunIn(c, quietArguments, quiet);

        EXPECT_EQ(outcome.ExitCode, c.ExitCode) << warned.Stderr;
        EXPECT_EQ(Lines(warned.Stderr).Warnings, c.Warnings);
        // The table gives an expected exit code but no expected file contents, so the files are
        // held only against those of the quiet run.
        EXPECT_EQ(outcome, quietOutcome);
        // --quiet must silence the warnings also in rows that list some, such as the one for an
        // empty file.
        EXPECT_EQ(Lines(quiet.Stderr).Warnings, std::vector<std::string>{});
        // Warnings come first: nothing but the failure's lines follows them.
        EXPECT_EQ(Lines(warned.Stderr).Others, Lines(quiet.Stderr).Others);
        EXPECT_EQ(warned.Stdout, "");
    }
}

// Where and Message are whole lines without their line ends. Where names the input line and quotes
// the token as it was written; Message is the general text, which several cases share.
struct TFailureCase {
    const char* Name;
    std::string Input;
    std::string Where;
    std::string Message;
};

TEST(RunDiagnosticsTest, AFailedRunSaysWhereBeforeItsMessage)
{
    const TFailureCase cases[] = {
        {"a comma in the error scale", "t\n5\n0,02\n1\n0 0 0\n",
         "Input.txt line 3: '0,02' is not a real number: its decimal mark is a point, as 0.02", "Invalid numeric input."},
        {"a comma that no point would mend", "t\n5\n0,02,5\n1\n0 0 0\n", "Input.txt line 3: '0,02,5' is not a real number",
         "Invalid numeric input."},
        {"a real as the grid size", "t\n2.5\n0.02\n1\n0 0 0\n", "Input.txt line 2: '2.5' is not an integer",
         "Invalid numeric input."},
        {"the first of two bad numbers on a point line", "t\n2\n0.02\n1\n1;5 x 3\n",
         "Input.txt line 5: '1;5' is not a real number", "Invalid numeric input."},
        {"a grid size beyond an integer", "t\n2147483648\n0.02\n1\n0 0 0\n",
         "Input.txt line 2: '2147483648' is beyond the integers a file may give (-2147483648 to 2147483647); the grid "
         "size can be at most 100",
         "Invalid numeric input."},
        {"a reference count of nine hex digits", "t\n2\n0.02\n-0x100000000\n",
         "Input.txt line 4: '-0x100000000' is beyond the integers a file may give (-2147483648 to 2147483647); the "
         "reference point count can be at most 50",
         "Invalid numeric input."},
        {"a bad number shifted by an empty line", "t\n2\n\n0.02\n\nfive\n",
         "Input.txt line 6: 'five' is not an integer", "Invalid numeric input."},
        {"bytes beyond ASCII in a token", "t\n2\n0.0\xE9\n1\n0 0 0\n", "Input.txt line 3: '0.0\\xE9' is not a real number",
         "Invalid numeric input."},
        {"a grid above the limit", "t\n101\n0.02\n1\n0 0 0\n",
         "Input.txt line 2: '101' is the grid size, which can be at most 100", "Grid size 101 is above the limit of 100."},
        {"a reference count above the limit", "t\n2\n0.02\n$33\n",
         "Input.txt line 4: '$33' is the reference point count, which can be at most 50",
         "Reference point count 51 is above the limit of 50."},
        {"an error scale beyond a double", "t\n2\n1e400\n1\n0 0 0\n",
         "Input.txt line 3: '1e400' is beyond the range of a double (about 1.8e308)", "Floating point overflow."},
        {"a coordinate beyond a double", "t\n2\n0.02\n2\n0 0 0\n1 -1e400 0\n",
         "Input.txt line 6: '-1e400' is beyond the range of a double (about 1.8e308)", "Floating point overflow."},
        {"an infinite coordinate", "t\n2\n0.02\n2\n0 0 0\n1 2\n1e5120\n",
         "Input.txt line 7: reference point 2 has an infinite coordinate ('1e5120')",
         "Invalid floating point operation."},
        {"an error scale too large to divide", "t\n2\n1e308\n2\n0 0 0\n1 1 1\n",
         "Input.txt line 3: error scale '1e308' is too large: dividing it by a spread overflows",
         "Floating point overflow."},
        {"values too large to colour", "t\n1\n-3e307\n2\n10 10 10\n-10 -10 -10\n",
         "Input.txt line 3: error scale '-3e307' gives values too large to colour: twice a value overflows",
         "Floating point overflow."},
    };
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder folder;
        TScratchFolder::WriteFile("Input.txt", c.Input);
        // --quiet keeps warnings out, so that stderr holds the failure's two lines alone. The case
        // with 1 2 on one line and 1e5120 on the next relies on it, since a point spread over two
        // lines can draw a warning even when the run fails.
        TRunnerResult run = RunRunner({"--quiet"});
        EXPECT_EQ(run.ExitCode, 1);
        // Comparing the whole text fixes the order, place first and message last, each ended by
        // LF. It also shows that --quiet does not suppress the line that says where.
        EXPECT_EQ(run.Stderr, c.Where + "\n" + c.Message + "\n");
    }
}

}  // namespace

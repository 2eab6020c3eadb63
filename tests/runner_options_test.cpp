// The runner's command line as a user meets it: every bad option is refused
// with exit status 2 before any file is written; -C moves the run but not
// the options' files; --check reads Input.txt and writes nothing.
#include "support/files.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Starts the runner as a child process with chosen arguments and judges it by its exit status, its
// two output streams and the entries of the working folder. Tests that touch files first make a
// TScratchFolder, because the relative names that they and the runner use afterwards are resolved
// in it. A test that needs a special process state passes a hook, which runs in the child before
// the runner starts; a hook that fails ends the child with status 120, a status no test expects,
// so a failed setup cannot pass for a result.
const char* const SmallInput = "two points\n4\n0.02\n2\n0 0 0\n3 0 0\n";

// One row of the table below. Name goes into the trace of a failure and Arguments to the runner;
// the two flags tie a row to a kind of build.
struct TBadOptionCase {
    const char* Name;
    std::vector<std::string> Arguments;
    // A part is enough, so a row can leave out text that changes from run to run, such as the
    // scratch folder's path in front of "/nowhere' for '--summary'".
    std::string Problem;  // part of the first line of standard error
    // Both flags are false by default, and such a row runs in every build. This one skips the row
    // where the runner has no pictures, the next one where it has them; a row with both set would
    // never run.
    bool NeedsPictures = false;
    bool NeedsNoPictures = false;
};

TEST(RunnerOptionsTest, BadOptionsAreFoundBeforeAnyFileIsWritten)
{
    // The rows name files, folders and links that the loop below creates anew for each of them, so
    // a new row may need a new entry there. Many rows differ from a valid command line in one
    // point, which leaves one problem to report.
    const TBadOptionCase cases[] = {
        {"an unknown option", {"--fast"}, "axismap-run: unknown option '--fast'"},
        {"an argument that is no option", {"Input.txt"}, "axismap-run: unexpected argument 'Input.txt'"},
        {"an option's name after the end of the options", {"--", "--check"},
         "axismap-run: unexpected argument '--check'"},
        {"a file option at the end", {"--vti"}, "axismap-run: '--vti' needs a file name"},
        {"an option for a file name", {"--summary", "--quiet"},
         "axismap-run: '--summary' needs a file name, not '--quiet'"},
        {"an empty file name", {"--summary="}, "axismap-run: '--summary' needs a file name"},
        {"a flag with a value", {"--check=yes"}, "axismap-run: '--check' takes no value"},
        {"a threshold that is no number", {"--threshold", "0,1"},
         "axismap-run: '--threshold' needs a finite number above 0, not '0,1'"},
        {"an infinite threshold", {"--threshold=inf"}, "'--threshold' needs a finite number above 0, not 'inf'"},
        {"a threshold beyond the doubles", {"--threshold=1e999"},
         "'--threshold' needs a finite number above 0, not '1e999'"},
        {"a negative threshold", {"--threshold", "-1"}, "'--threshold' needs a finite number above 0, not '-1'"},
        {"a threshold of 0", {"--threshold", "0"}, "'--threshold' needs a finite number above 0, not '0'"},
        {"a threshold at the end", {"--threshold"}, "axismap-run: '--threshold' needs a number above 0"},
        {"a file option twice", {"--summary", "a.csv", "--summary=b.csv"}, "'--summary' is given twice"},
        {"a flag twice", {"--check", "--check"}, "axismap-run: '--check' is given twice"},
        {"a flag twice by two names", {"--quiet", "-q"}, "axismap-run: '-q' is given twice"},
        {"-C twice by two names", {"-C", "sub", "--folder", "sub"}, "axismap-run: '--folder' is given twice"},
        {"-C without a value", {"--check", "-C"}, "axismap-run: '-C' needs a folder"},
        {"-C with an option for a folder", {"-C", "--check"}, "axismap-run: '-C' needs a folder, not '--check'"},
        {"-C to a folder whose name starts with '-'", {"-C", "-sub"},
         "axismap-run: '-C' needs a folder, not '-sub' (a name that starts with '-' is given as ./-sub)"},
        {"-C to a folder that does not exist", {"-C", "nowhere"}, "no folder 'nowhere' for '-C'"},
        {"-C to a file", {"--folder=Input.txt"},
         "axismap-run: 'Input.txt' is a file, not a folder; '-C' needs a folder"},
        {"a region of two ranges", {"--summary", "s.csv", "--region", "1:2,3:4"},
         "axismap-run: '--region' takes I0:I1,J0:J1,K0:K1, whole grid indices, not '1:2,3:4': it has 2 ranges, not 3 "
         "(i, j and k)"},
        {"a region that runs backwards", {"--summary", "s.csv", "--region=0:5,5:0,0:1"},
         "not '0:5,5:0,0:1': the range of j, '5:0', runs backwards"},
        {"a region with no number", {"--summary", "s.csv", "--region", "a:1,0:1,0:1"},
         "not 'a:1,0:1,0:1': 'a' is no grid index"},
        {"a region with a range of three ends", {"--summary", "s.csv", "--region", "0:1:2,0:1,0:1"},
         "the range of i, '0:1:2', has more than one ':'"},
        {"a region with an empty range", {"--summary", "s.csv", "--region", "0:1,,0:1"},
         "not '0:1,,0:1': '' is no grid index"},
        {"a region without a summary", {"--region", "0:1,0:1,0:1"},
         "axismap-run: '--region' limits the summary: give --summary too"},
        {"a region twice", {"--summary", "s.csv", "--region", "0:1,0:1,0:1", "--region", "0:1,0:1,0:1"},
         "'--region' is given twice"},
        {"a file in a folder that does not exist", {"--summary", "no/such/table.csv"},
         "axismap-run: no folder 'no/such' for '--summary'"},
        {"a grid file not named .vti", {"--vti", "grid.txt"}, "which needs a file name ending in .vti"},
        {"a name longer than a name may be", {"--summary", std::string(256, 's') + ".csv"},
         "s.csv' is longer than the 255 bytes a name in its folder may have"},
        {"a folder for a file", {"--summary", "sub"}, "sub' is a folder; '--summary' needs a file name"},
        {"a folder's name that is no folder", {"--vti", "nowhere/"},
         "axismap-run: 'nowhere/' names a folder; '--vti' needs a file name"},
        {"the input as an export", {"--summary", "Input.txt"}, "would overwrite the run's own Input.txt"},
        {"a slice file as an export", {"--summary=X003.txt"}, "would overwrite the run's own X003.txt"},
        {"a slice file of the -C folder", {"-C", "sub", "--summary", "sub/../sub/Y000.txt"},
         "axismap-run: '--summary sub/../sub/Y000.txt' would overwrite the run's own Y000.txt"},
        {"one file for two exports", {"--vti", "g.vti", "--summary", "./g.vti"}, "is named by two options"},
        {"one file for two exports, one by a link to where no file is yet", {"--vti", "g.vti", "--summary", "to-g.csv"},
         "'to-g.csv' is named by two options"},
        {"the Input.txt of the folder started in, the run elsewhere", {"-C", "sub", "--summary", "Input.txt"},
         "axismap-run: '--summary Input.txt' names an Input.txt, a run's input, not an export"},
        {"an Input.txt that is not there yet", {"--summary", "empty/Input.txt"},
         "axismap-run: '--summary empty/Input.txt' names an Input.txt, a run's input, not an export"},
        {"a link to the input as an export", {"--summary", "link.csv"}, "would overwrite the run's own Input.txt"},
        {"an export named like a slice file that links elsewhere", {"--summary", "Z001.txt"},
         "would overwrite the run's own Z001.txt"},
        {"an export through a link into a folder that does not exist", {"--summary", "dangling.csv"},
         "/nowhere' for '--summary'"},
        {"an export through a circle of links", {"--vti", "circle.vti"},
         "axismap-run: 'circle.vti' is a link that leads in a circle"},
        {"a picture format no writer knows", {"--picture", "./maps.xyz"},
         "axismap-run: './maps.xyz': no picture format 'xyz'", true},
        {"a picture without extension", {"--annotated", "maps"}, "has no extension to name a picture format", true},
        {"a picture in a folder that does not exist", {"--picture", "no/such/maps.png"}, "no folder 'no/such' for '--picture'",
         true},
        {"pictures in a build without them", {"--picture", "maps.png"}, "this build has no pictures", false, true},
    };
    // Each row gets its own folder and its own process, so the order of the rows does not matter.
    for (const TBadOptionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The macro is read as an ordinary value, not by #if, so it has to be defined as true or
        // false in either build. With pictures the row for "maps.png" is skipped, without them the
        // three rows marked NeedsPictures are.
        if ((c.NeedsPictures && !AXISMAP_RUNNER_PICTURES) || (c.NeedsNoPictures && AXISMAP_RUNNER_PICTURES))
            continue;
        // Made before the first WriteFile, which gets relative names.
        TScratchFolder folder;
        // The input is a valid one, so a refusal comes from the options and not from what the run
        // would read.
        TScratchFolder::WriteFile("Input.txt", SmallInput);
        fs::create_directory("sub");
        // With an input of its own, sub is a folder a run could work in; the rows with "-C sub"
        // are refused for their export alone.
        TScratchFolder::WriteFile("sub/Input.txt", SmallInput);
        // Its name looks harmless, but writing through it would reach the input: the runner has to
        // follow the link to see this.
        fs::create_symlink("Input.txt", "link.csv");
        // The reverse case: the link leads to another folder, yet its own name is that of a slice
        // file of this run, whose grid size 4 gives Z000 to Z003.
        fs::create_symlink("sub/Z001.txt", "Z001.txt");
        // The target g.vti does not exist yet, so the two exports cannot be recognised as one by
        // comparing existing files; the link's target has to be worked out.
        fs::create_symlink("g.vti", "to-g.csv");
        // Holds no Input.txt, so the row that exports to empty/Input.txt is refused by the name
        // alone.
        fs::create_directory("empty");
        // The folder exists, so the refusal of "-C -sub" is about the leading '-' and not about a
        // missing folder.
        fs::create_directory("-sub");
        // The folder nowhere is never created; the same name serves the row for a missing -C
        // folder.
        fs::create_symlink("nowhere/s.csv", "dangling.csv");
        // A link to itself is the shortest circle. Creating a link does not require its target to
        // exist.
        fs::create_symlink("circle.vti", "circle.vti");
        // FolderEntries does not descend into subfolders, so sub is listed separately. Both lists
        // are taken after the setup and before the run.
        const std::set<std::string> before = FolderEntries(), beforeSub = FolderEntries("sub");

        TRunnerResult run = RunRunner(c.Arguments);
        EXPECT_EQ(run.ExitCode, 2);
        // Without a line end find gives npos, and substr then takes the whole text, so an empty or
        // unfinished message is compared too instead of throwing.
        const std::string first = run.Stderr.substr(0, run.Stderr.find('\n'));
        EXPECT_NE(first.find(c.Problem), std::string::npos) << run.Stderr;
        EXPECT_EQ(FolderEntries(), before);
        EXPECT_EQ(FolderEntries("sub"), beforeSub);
    }
}

TEST(RunnerOptionsTest, HelpListsEveryOption)
{
    // Needs no scratch folder, as the test neither prepares nor inspects a file.
    TRunnerResult run = RunRunner({"--help"});
    EXPECT_EQ(run.ExitCode, 0);
    // Kept by hand: a new option has to be added here to be covered. Each text includes the
    // operand, so a renamed placeholder such as DIR fails as well as a missing option.
    for (const char* option : {"-C DIR", "--folder DIR", "--picture FILE", "--annotated FILE", "--vti FILE.vti",
                               "--summary FILE.csv", "--threshold T", "--region I0:I1,J0:J1,K0:K1", "--check",
                               "-q, --quiet", "-h, --help", "--version"})
        EXPECT_NE(run.Stdout.find(option), std::string::npos) << option;
}

// Files the user protected are refused before the run, as a slice file
// that is read-only stops a run: an export would replace them; so is a
// folder the user may not enter. Root passes every permission check, so the
// runner runs as the user nobody.
TEST(RunnerOptionsTest, ProtectedExportFilesAreRefusedBeforeTheRun)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", SmallInput);
    TScratchFolder::WriteFile("kept.csv", "kept\n");
    fs::create_directory("closed");
    fs::create_directory("locked");
    // Read permission remains, so what is refused is the replacing of the file.
    ASSERT_EQ(::chmod("kept.csv", 0444), 0);
    // The folder can be entered and listed but takes no new file, which sets this case apart from
    // a folder that does not exist.
    ASSERT_EQ(::chmod("closed", 0555), 0);
    ASSERT_EQ(::chmod("locked", 0700), 0);
    // Opens the scratch folder itself to every user. Otherwise the runner could be stopped by this
    // folder, and the cases would not show that the entry they name is the reason.
    ASSERT_EQ(::chmod(".", 0777), 0);
    // A copy of the runner that nobody may start: the build may lie in
    // root's home, which nobody may not enter.
    const std::string runner = (fs::current_path() / "axismap-run").string();
    // The path is absolute, so it does not depend on the folder the child works in.
    fs::copy_file(AXISMAP_RUNNER, runner);
    // Gives other users the right to read and start the copy, whatever mode the built runner has.
    ASSERT_EQ(::chmod(runner.c_str(), 0755), 0);
    // The groups go first and the user last: once setuid has given up root, the process may no
    // longer change its groups. A test not started by root skips all three calls and keeps its
    // user. _exit ends the child without running the exit handlers or flushing the buffers it
    // shares by copy with the test process.
    const auto asNobody = [] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(120);
    };
    // Taken after the copy, so the runner's own file counts among the expected entries.
    const std::set<std::string> before = FolderEntries();
    // Unlike in the table of bad options, Problem is the complete first line here and is compared
    // for equality.
    const struct {
        std::vector<std::string> Arguments;
        std::string Problem;
    } cases[] = {
        {{"--summary", "kept.csv"}, "axismap-run: 'kept.csv' is a read-only file; '--summary' does not replace it"},
        {{"--vti", "closed/grid.vti"}, "axismap-run: the folder 'closed' of '--vti' does not allow creating files"},
        {{"-C", "locked"}, "axismap-run: cannot work in the folder 'locked': Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Problem);
        // RunProgram takes the program's path, which RunRunner does not, and so can start the
        // copy.
        const TRunnerResult run = RunProgram(runner, c.Arguments, asNobody);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Stderr.substr(0, run.Stderr.find('\n')), c.Problem);
        EXPECT_EQ(FolderEntries(), before);
        // The list of names would stay the same if kept.csv were replaced, so its content is
        // compared too.
        EXPECT_EQ(FileText("kept.csv"), "kept\n");
    }
}

// What the runner prints is its answer: one that cannot be written fails,
// however the rest went.
TEST(RunnerOptionsTest, AnAnswerThatCannotBeWrittenFails)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", SmallInput);
    // /dev/full opens like any file but fails each write with "No space left on device". dup2 puts
    // it in the place of standard output, and the duplicate does not inherit O_CLOEXEC: it stays
    // open in the runner while the first descriptor closes.
    const auto toFullDisk = [] {
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0)
            ::_exit(120);
    };
    // Two answers need no input and two need the Input.txt above. The last row shows that --quiet
    // does not excuse a lost answer.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"--version"}, {"--check"}, {"--check", "--quiet"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const TRunnerResult run = RunRunner(arguments, toFullDisk);
        // Status 1 and not 2: the options were right, the work failed.
        EXPECT_EQ(run.ExitCode, 1);
        // Compared as a whole, so the failure is reported once and with nothing around it.
        EXPECT_EQ(run.Stderr, "axismap-run: cannot write to standard output: No space left on device\n");
    }
    // A run prints nothing but to a terminal: its status is the run's.
    const TRunnerResult run = RunRunner({}, toFullDisk);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Stderr, "");
}

// Ctrl+C, here one already pending when the runner starts: it stops before
// the next file, so no file is left half written, says so, and writes no
// export; the files of the run before stay as they were. A runner started
// ignoring Ctrl+C (in a script's background) goes on ignoring it.
TEST(RunnerOptionsTest, CtrlCStopsBetweenFiles)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", SmallInput);
    // A complete first run puts all 12 slice files in place, which the count of entries below
    // relies on.
    ASSERT_EQ(RunRunner().ExitCode, 0);
    // A text no run writes, so that a slice file left alone can be told from one written again
    // with equal values.
    TScratchFolder::WriteFile("X000.txt", "from before\n");
    // Blocking comes first: an unblocked SIGINT would end the child at raise. Blocked, it stays
    // pending, and both the mask and the pending signal survive exec, so the runner starts with
    // Ctrl+C already waiting and the test needs no timing.
    const auto interrupted = [] {
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        if (::sigprocmask(SIG_BLOCK, &interrupt, nullptr) != 0 || ::raise(SIGINT) != 0)
            ::_exit(120);
    };
    TRunnerResult run = RunRunner({"--summary", "s.csv"}, interrupted);
    // 130 is 128 + 2, the shell's status for a program ended by SIGINT, whose number is 2.
    EXPECT_EQ(run.ExitCode, 130);
    EXPECT_EQ(run.Stderr, "axismap-run: stopped by Ctrl+C: no slice file was written\n");
    EXPECT_EQ(FileText("X000.txt"), "from before\n");
    EXPECT_FALSE(fs::exists("s.csv"));
    // 13 entries: Input.txt and 3 axes with 4 files each.
    EXPECT_EQ(FolderEntries().size(), 1u + 3 * 4) << "no temporary file is left";

    // SIG_IGN is set before the signal is raised, as setting it later would discard the pending
    // one. An ignored signal stays ignored across exec, whereas a handler would be reset; this is
    // how the runner can tell.
    const auto ignoring = [interrupted] {
        ::signal(SIGINT, SIG_IGN);
        interrupted();
    };
    run = RunRunner({"--summary", "s.csv"}, ignoring);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    // The marker is gone, so this run did write its slice files over the old ones.
    EXPECT_NE(FileText("X000.txt"), "from before\n");
    EXPECT_TRUE(fs::exists("s.csv"));
}

// The run reads and writes in the -C folder; the options' files are named
// from the folder the runner started in.
TEST(RunnerOptionsTest, FolderOptionMovesTheRunButNotTheExports)
{
    TScratchFolder folder;
    fs::create_directories("site/a");
    TScratchFolder::WriteFile("site/a/Input.txt", SmallInput);
    fs::create_directory("reports");

    // The two exports use both spellings, "--name=value" and a separate argument, and lead to a
    // subfolder and to the starting folder itself.
    TRunnerResult run = RunRunner({"-C", "site/a", "--summary=reports/a.csv", "--vti", "a.vti"});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    // Exact sets: an export that followed -C would be missing here and raise the count in site/a.
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"a.vti", "reports", "site"}));
    EXPECT_EQ(FolderEntries("reports"), std::set<std::string>{"a.csv"});
    // The input and 12 slice files, so no export landed here.
    EXPECT_EQ(FolderEntries("site/a").size(), 1u + 3 * 4);
    // The last slice file of grid size 4, as the indices run from 0 to 3.
    EXPECT_TRUE(fs::exists("site/a/Z003.txt"));

    // The same slice files as a run started in that folder.
    const std::string x2 = FileText("site/a/X002.txt");
    // Moves the test process itself, so the next runner starts here and the names below are
    // relative to site/a. The text to compare was read before, by its old name.
    fs::current_path("site/a");
    // Removed so that the comparison cannot read the file left by the first run.
    fs::remove("X002.txt");
    ASSERT_EQ(RunRunner().ExitCode, 0);
    EXPECT_EQ(FileText("X002.txt"), x2);
}

TEST(RunnerOptionsTest, CheckReadsTheInputAndWritesNothing)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", "My \"big\" room\n20\n2e-2\n3\n0 0 0\n19 0\n0\n0 0 19\tdoor\n");
    TRunnerResult run = RunRunner({"--check", "--summary", "s.csv"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Stdout, "Input.txt in " + folder.Path().string() +
                              "\n"
                              "line 1: title \"My \\x22big\\x22 room\"\n"
                              "line 2: grid size 20\n"
                              "line 3: error scale 0.02\n"
                              "line 4: reference points 3\n"
                              "line 5: point 1 at 0 0 0\n"
                              "lines 6-7: point 2 at 19 0 0\n"
                              "line 8: point 3 at 0 0 19 \"door\"\n"
                              "values: from 0.0500 (2.5 x the error scale) up to 99.999, and the cap 99.9999 where "
                              "the points show no spread along an axis; the picture's colours run from red at 0 to "
                              "blue at 0.5, so this scale uses 0.0500 to 0.5 of them\n");
    // The warning about the options comes before the one about the input.
    EXPECT_EQ(run.Stderr,
              "axismap-run: warning: --check writes nothing: the file of --summary is not written\n"
              "axismap-run: warning: Input.txt line 6: reference point 2 has only 2 numbers on its line: its z was "
              "taken from line 7, and the rest of line 7 was skipped\n");
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"Input.txt"});

    // Two exports turn the message into the plural. --region is accepted because --summary is
    // given with it.
    TRunnerResult two = RunRunner({"--check", "--vti=g.vti", "--summary", "s.csv", "--region", "0:1,0:1,0:1"});
    EXPECT_EQ(two.ExitCode, 0);
    EXPECT_TRUE(two.Stderr.starts_with(
        "axismap-run: warning: --check writes nothing: the files of --vti and --summary are not written\n"))
        << two.Stderr;
    // --quiet silences both kinds of warning, the one about options and the one about the input.
    TRunnerResult quiet = RunRunner({"--check", "--quiet", "--summary", "s.csv"});
    EXPECT_EQ(quiet.ExitCode, 0);
    EXPECT_EQ(quiet.Stderr, "");
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"Input.txt"});
}

TEST(RunnerOptionsTest, CheckOfAnInputThatDoesNotRead)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", "t\n20\n0,02\n");
    TRunnerResult bad = RunRunner({"--check"});
    // Bad or missing input gives 1, while 2 is the status of bad options.
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_EQ(bad.Stdout, "");
    EXPECT_EQ(bad.Stderr, "Input.txt line 3: '0,02' is not a real number: its decimal mark is a point, as 0.02\nInvalid numeric input.\n");

    // The same command without the file: the message names the folder searched, and the general
    // line after it changes too.
    fs::remove("Input.txt");
    TRunnerResult missing = RunRunner({"--check"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Stderr, "Input.txt: no such file in " + folder.Path().string() + "\nFile not found.\n");
    EXPECT_EQ(FolderEntries(), std::set<std::string>{});
}

}  // namespace

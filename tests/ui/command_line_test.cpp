// axismap and axismap-view started as users start them, on a machine without
// a display: what they print and their exit statuses. (Their command lines
// read in-process: tests/command_line_test.cpp.)
#include "core/work_state.h"
#include "output/slice_files.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Exit stays at -1 unless the program ended by itself, so a crash or a timeout matches none of the
// statuses 0, 1 and 2 that the tests expect.
struct TProgramResult {
    int Exit = -1;
    std::string Output, Errors;
};

enum class TEnvironment {
    Bare,   // the tests' own, without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
    Empty,  // no variable at all, as `env -i`
};

// Starts a program in the working folder as a user on a bare server would:
// no display and no Qt platform chosen; `extra` ("NAME=value") is added.
TProgramResult RunProgram(const char* program, const QStringList& arguments, TEnvironment kind = TEnvironment::Bare,
                   const QString& extra = {})
{
    // Starts out empty, which is already all that Empty asks for; Bare replaces it with a copy of
    // the tests' environment and takes the display variables out of that.
    QProcessEnvironment environment;
    if (kind == TEnvironment::Bare) {
        environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
    }
    // Split at the first '=': field 0 is the name and everything from field 1 on is the value, so
    // "A=b=c" would set A to "b=c".
    if (!extra.isEmpty())
        environment.insert(extra.section(QLatin1Char('='), 0, 0), extra.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(program), arguments);
    TProgramResult result;
    // A false return means that 60 seconds passed or that the program could not be started. The
    // second wait lets the killed process finish before its QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.Errors = "did not end";
        return result;
    }
    // The exit code means something after a normal end only; a program that aborts keeps the -1.
    if (process.exitStatus() == QProcess::NormalExit)
        result.Exit = process.exitCode();
    result.Output = process.readAllStandardOutput().toStdString();
    result.Errors = process.readAllStandardError().toStdString();
    return result;
}

// A text shorter than `start` does not match, and an empty `start` matches any text: table rows
// with "" as Output put no condition on standard output.
bool BeginsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The two lines that go with exit status 2: the problem, then a pointer to --help.
// Refusal("axismap", "unknown option '-platform'") begins "axismap: unknown option '-platform'".
std::string Refusal(const std::string& program, const std::string& problem)
{
    return program + ": " + problem + "\nTry '" + program + " --help' for the options.\n";
}

const char* const WindowNoDisplay =
    "axismap: no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set); axismap-run makes the same "
    "run without one.\n";
const char* const ViewerNoDisplay =
    "axismap-view: no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set); --export FILE.png "
    "writes the view without one.\n";

// Without a display Qt cannot start a window: the programs say so in one
// line instead of aborting; help, version and an export need none.
TEST(ProgramStartTest, ProgramsWithoutDisplay)
{
    // Also the working folder of the programs started below: the export without a folder argument
    // names this path in its message.
    TScratchFolder folder;
    // Status 0 goes with an answer, 1 with a run that cannot go on, and 2 with a command line that
    // is refused. The rows also fix the order of the checks: a missing folder or a bad option is
    // told even though there is no display either.
    struct TCase {
        const char* Program;
        QStringList Arguments;
        int Exit;
        std::string Output;  // start of it
        std::string Errors;  // exactly
        TEnvironment Environment = TEnvironment::Bare;
        QString Extra = {};
    } const cases[] = {
        {AXISMAP_WINDOW, {"--help"}, 0, "Usage: axismap [FOLDER] [--home] [-h | --help] [--version]\n", ""},
        {AXISMAP_WINDOW, {"--version"}, 0, "axismap 1.", ""},
        {AXISMAP_WINDOW, {"--version"}, 0, "axismap 1.", "", TEnvironment::Empty},
        {AXISMAP_WINDOW, {}, 1, "", WindowNoDisplay},
        {AXISMAP_WINDOW, {}, 1, "", WindowNoDisplay, TEnvironment::Empty},
        {AXISMAP_WINDOW, {"."}, 1, "", WindowNoDisplay, TEnvironment::Empty},
        {AXISMAP_WINDOW, {}, 1, "",
         "axismap: no display for the window (QT_QPA_PLATFORM is xcb, and its display variable (DISPLAY for xcb, "
         "WAYLAND_DISPLAY for wayland) is not set); axismap-run makes the same run without one.\n",
         TEnvironment::Empty, "QT_QPA_PLATFORM=xcb"},
        {AXISMAP_WINDOW, {"no-such-folder"}, 1, "", "axismap: the folder no-such-folder does not exist.\n"},
        {AXISMAP_WINDOW, {"-platform", "offscreen"}, 2, "", Refusal("axismap", "unknown option '-platform'")},
        {AXISMAP_WINDOW, {"--home", "--home"}, 2, "", Refusal("axismap", "'--home' is given twice")},
        {AXISMAP_VIEWER, {"--help"}, 0, "Usage: axismap-view [FOLDER]", ""},
        {AXISMAP_VIEWER, {"--version"}, 0, "axismap-view 1.", "", TEnvironment::Empty},
        {AXISMAP_VIEWER, {}, 1, "", ViewerNoDisplay},
        {AXISMAP_VIEWER, {"--axis", "Z"}, 1, "", ViewerNoDisplay, TEnvironment::Empty},
        {AXISMAP_VIEWER, {"--export", "x.png"}, 1, "",
         "axismap-view: No slice files in " + folder.Path().string() +
             ". Name a folder of results, or run axismap-run there first.\n",
         TEnvironment::Empty},
        {AXISMAP_VIEWER, {"--zoom", "x"}, 2, "",
         Refusal("axismap-view", "'--zoom' takes a whole number from 1 to 32, not 'x'")},
        {AXISMAP_VIEWER, {"--slice", "-1"}, 2, "",
         Refusal("axismap-view", "'--slice' takes a slice from 0 to 99, not '-1'")},
        {AXISMAP_VIEWER, {"--export", "a.png", "--export=b.png"}, 2, "",
         Refusal("axismap-view", "'--export' is given twice")},
    };
    for (const TCase& c : cases) {
        // The expectations below do not stop the loop, so the trace has to tell which row failed.
        SCOPED_TRACE(std::string(c.Program) + " " + c.Arguments.join(' ').toStdString() + " " +
                     c.Extra.toStdString());
        const TProgramResult result = RunProgram(c.Program, c.Arguments, c.Environment, c.Extra);
        EXPECT_EQ(result.Exit, c.Exit) << result.Errors;
        EXPECT_TRUE(BeginsWith(result.Output, c.Output)) << result.Output;
        EXPECT_EQ(result.Errors, c.Errors);
    }
    // The failed export among the cases must not leave a file behind, not even an empty one.
    EXPECT_FALSE(fs::exists("x.png"));
}

// The export writes the format its extension names, as the runner's
// --picture does; an extension no image writer knows is a bad option, told
// before the folder is read.
TEST(ProgramStartTest, ViewerExportFormatFollowsTheExtension)
{
    TScratchFolder folder;
    auto state = std::make_unique<TWorkState>();
    // The grid size is all that is set: the test needs slice files that the viewer can read, and
    // looks at the first bytes of the pictures, not at their values.
    state->GridSize = 4;
    WriteSliceFiles(*state);
    const struct {
        const char* File;
        // The bytes that open a file of the format. In "\x89PNG" the escape ends at P, which is no
        // hex digit, so the string has four bytes. The capital JPG checks that the case of the
        // extension does not matter.
        std::string Magic;
    } formats[] = {{"view.png", "\x89PNG"}, {"view.JPG", "\xff\xd8\xff"}, {"view.bmp", "BM"}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.File);
        const TProgramResult result = RunProgram(AXISMAP_VIEWER, {"--export", format.File});
        ASSERT_EQ(result.Exit, 0) << result.Errors;
        std::ifstream in(format.File, std::ios::binary);
        // Read in binary so that no byte is translated. substr cuts at the end of a short file, so
        // an empty picture fails the comparison rather than throwing.
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes.substr(0, format.Magic.size()), format.Magic);
    }

    // A folder without slice files would give status 1 if it were read first; status 2 below shows
    // that the extension was judged before that.
    fs::create_directory("empty");
    for (const char* file : {"view.xyz", "view"}) {
        SCOPED_TRACE(file);
        const TProgramResult result = RunProgram(AXISMAP_VIEWER, {"empty", "--export", file});
        EXPECT_EQ(result.Exit, 2);
        // The message must name the file as it was typed; its wording between that name and the
        // closing --help line is left open.
        EXPECT_TRUE(BeginsWith(result.Errors, std::string("axismap-view: '") + file + "'")) << result.Errors;
        EXPECT_TRUE(result.Errors.ends_with("\nTry 'axismap-view --help' for the options.\n")) << result.Errors;
        EXPECT_FALSE(fs::exists(file));
    }
}

}  // namespace

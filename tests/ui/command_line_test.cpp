// The command lines of axismap and axismap-view: what each asks for, and the
// programs as users start them, with and without a display.
#include "app/command_line.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TProgramResult {
    int Exit = -1;
    std::string Output, Errors;
};

// Starts a program in the working folder as a user on a bare server would:
// no display and no Qt platform chosen.
TProgramResult RunWithoutDisplay(const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TProgramResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.Errors = "did not end";
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.Exit = process.exitCode();
    result.Output = process.readAllStandardOutput().toStdString();
    result.Errors = process.readAllStandardError().toStdString();
    return result;
}

bool BeginsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

struct TLineCase {
    std::vector<std::string> Arguments;
    int Exit;
    const char* Errors;  // start of them
    const char* Folder;  // below the scratch folder; "" for the working folder
};

TEST(CommandLineTest, Window)
{
    TScratchFolder folder;
    fs::create_directory("results");
    TScratchFolder::WriteFile("plain.txt", "x");
    const TLineCase cases[] = {
        {{}, -1, "", ""},
        {{"results"}, -1, "", "results"},
        {{"./results/"}, -1, "", "results"},
        {{"--help"}, 0, "", ""},
        {{"results", "--version"}, 0, "", ""},
        {{"missing"}, 1, "axismap: the folder missing does not exist.\n", ""},
        {{"plain.txt"}, 1, "axismap: plain.txt is no folder.\n", ""},
        {{"results", "results"}, 2, "axismap: one folder at most, not both results and results.\nUsage: axismap", ""},
        {{"--home", "results"}, 2, "axismap: give FOLDER or --home, not both.\nUsage:", ""},
        {{"--axis", "X"}, 2, "axismap: unknown option '--axis'\nUsage:", ""},
    };
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        const TCommandLine line = ReadWindowCommandLine(c.Arguments);
        EXPECT_EQ(line.Exit, c.Exit);
        EXPECT_TRUE(BeginsWith(line.Errors, c.Errors)) << line.Errors;
        if (c.Exit == 0) {
            EXPECT_NE(line.Output, "");
        }
        const std::string expected = *c.Folder ? (folder.Path() / c.Folder).string() : "";
        if (c.Exit < 0) {
            EXPECT_EQ(line.Folder, expected);
        }
    }
}

TEST(CommandLineTest, HomeFolder)
{
    TScratchFolder folder;
    const char* previous = std::getenv("HOME");
    const std::string saved = previous ? previous : "";
    setenv("HOME", folder.Path().c_str(), 1);
    EXPECT_EQ(ReadWindowCommandLine({"--home"}).Folder, folder.Path().string());
    EXPECT_EQ(ReadViewerCommandLine({"--home"}).Folder, folder.Path().string());
    unsetenv("HOME");
    const TCommandLine unset = ReadWindowCommandLine({"--home"});
    EXPECT_EQ(unset.Exit, 1);
    EXPECT_EQ(unset.Errors, "axismap: --home needs the variable HOME, which is not set.\n");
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
        const char* Errors;
        std::optional<int> Row, Slice, Zoom;
        const char* Export;
    } const cases[] = {
        {{}, -1, "", {}, {}, {}, ""},
        {{"results", "--axis", "XY", "--slice", "36", "--zoom", "1", "--export", "xy.png"}, -1, "", 3, 36, 1, "xy.png"},
        {{"--axis=z", "--slice=0", "--zoom=32", "--export=out/z.png"}, -1, "", 2, 0, 32, "out/z.png"},
        {{"--axis", "Y"}, -1, "", 1, {}, {}, ""},
        {{"--axis", "W"}, 2, "axismap-view: '--axis' takes X, Y, Z, XY or XYZ, not 'W'.\nUsage: axismap-view", {}, {}, {}, ""},
        {{"--axis"}, 2, "axismap-view: '--axis' takes X, Y, Z, XY or XYZ, not ''.", {}, {}, {}, ""},
        {{"--slice", "100"}, 2, "axismap-view: '--slice' takes a slice from 0 to 99, not '100'.", {}, {}, {}, ""},
        {{"--slice", "-1"}, 2, "axismap-view: '--slice' takes a slice from 0 to 99, not ''.", {}, {}, {}, ""},
        {{"--slice", "4x"}, 2, "axismap-view: '--slice' takes a slice from 0 to 99, not '4x'.", {}, {}, {}, ""},
        {{"--zoom", "0"}, 2, "axismap-view: '--zoom' takes a whole number from 1 to 32, not '0'.", {}, {}, {}, ""},
        {{"--zoom", "33"}, 2, "axismap-view: '--zoom' takes a whole number from 1 to 32", {}, {}, {}, ""},
        {{"--export"}, 2, "axismap-view: '--export' needs a file name.", {}, {}, {}, ""},
        {{"--export", "--axis", "X"}, 2, "axismap-view: '--export' needs a file name.", {}, {}, {}, ""},
        {{"--picture", "x.png"}, 2, "axismap-view: unknown option '--picture'", {}, {}, {}, ""},
        {{"missing", "--export", "x.png"}, 1, "axismap-view: the folder missing does not exist.\n", {}, {}, {}, ""},
        {{"--version"}, 0, "", {}, {}, {}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        const TViewerCommandLine line = ReadViewerCommandLine(c.Arguments);
        EXPECT_EQ(line.Exit, c.Exit);
        EXPECT_TRUE(BeginsWith(line.Errors, c.Errors)) << line.Errors;
        if (c.Exit >= 0)
            continue;
        EXPECT_EQ(line.Row, c.Row);
        EXPECT_EQ(line.Slice, c.Slice);
        EXPECT_EQ(line.Zoom, c.Zoom);
        EXPECT_EQ(line.ExportFile, c.Export);
    }
}

// Without a display Qt cannot start a window; help and version must not need
// one, and neither must an export.
TEST(CommandLineTest, ProgramsWithoutDisplay)
{
    TScratchFolder folder;
    struct TCase {
        const char* Program;
        QStringList Arguments;
        int Exit;
        const char* Output;
        const char* Errors;
    } const cases[] = {
        {AXISMAP_WINDOW, {"--help"}, 0, "Usage: axismap [FOLDER] [--home] [--help] [--version]\n", ""},
        {AXISMAP_WINDOW, {"--version"}, 0, "axismap 1.", ""},
        {AXISMAP_WINDOW, {"no-such-folder"}, 1, "", "axismap: the folder no-such-folder does not exist.\n"},
        {AXISMAP_WINDOW, {"-platform", "offscreen"}, 2, "", "axismap: unknown option '-platform'\n"},
        {AXISMAP_VIEWER, {"--help"}, 0, "Usage: axismap-view [FOLDER]", ""},
        {AXISMAP_VIEWER, {"--version"}, 0, "axismap-view 1.", ""},
        {AXISMAP_VIEWER, {"--export", "x.png"}, 1, "",
         "axismap-view: No slice files in "},
        {AXISMAP_VIEWER, {"--zoom", "x"}, 2, "", "axismap-view: '--zoom' takes"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Program) + " " + c.Arguments.join(' ').toStdString());
        const TProgramResult result = RunWithoutDisplay(QString::fromUtf8(c.Program), c.Arguments);
        EXPECT_EQ(result.Exit, c.Exit) << result.Errors;
        EXPECT_TRUE(BeginsWith(result.Output, c.Output)) << result.Output;
        EXPECT_TRUE(BeginsWith(result.Errors, c.Errors)) << result.Errors;
        if (*c.Errors == '\0') {
            EXPECT_EQ(result.Errors, "");
        }
    }
    EXPECT_FALSE(fs::exists("x.png"));
}

}  // namespace

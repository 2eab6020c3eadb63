// The headless runner as a user calls it, pictures included.
#include "support/files.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines are a title, the grid size, the error scale, the number of points and then one point
// per line. Grid 10 gives slices 0 to 9 for each axis.
const char* const ValidInput = "two points\n10\n0.02\n2\n0 0 0\n10 0 0\n";
// Finite values so large that only doubling them for the picture overflows.
const char* const HugeInput = "huge\n1\n-3e307\n2\n10 10 10\n-10 -10 -10\n";

// Runs with no display and no platform chosen, as on a bare server.
TRunnerResult RunBare(const std::vector<std::string>& arguments)
{
    return RunRunner(arguments, ForgetDisplay);
}

TEST(RunnerTest, PictureSavedAsPng)
{
    // The scratch folder has to exist before WriteFile, which is static and gets a bare name:
    // files named without a path land in the working folder, which is this one.
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", ValidInput);
    TRunnerResult result = RunBare({"--picture", "maps.png"});
    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    QImage picture(QString::fromStdString((folder.Path() / "maps.png").string()));
    // An image that fails to load is null and has size 0 by 0, so this also catches a missing or
    // unreadable file before any pixel is read.
    ASSERT_EQ(picture.size(), QSize(1200, 600));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(191, 0, 64));         // X 0.125
    EXPECT_EQ(picture.pixel(110, 110), qRgb(255, 255, 255));  // gap between tiles
    // Counts pixels darker than mid-grey among the 20 by 15 = 300 where the label stands. A low
    // threshold shows that text was drawn without tying the test to the exact glyphs of a font.
    int dark = 0;
    for (int y = 500; y < 515; ++y)
        for (int x = 40; x < 60; ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 5);  // the label " 0"
    // The last slice of the last axis: asking for a picture must not cut the slice files short.
    EXPECT_TRUE(std::filesystem::exists("Z009.txt"));
}

bool OnlyWarnings(const std::string& errors)
{
    // Empty output has no lines and passes. A blank line fails, as it lacks the prefix.
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("axismap-run: warning: "))
            return false;
    return true;
}

struct TOutcomeCase {
    const char* Name;
    const char* Input;  // nullptr: no Input.txt
    std::vector<std::string> Arguments;
    int ExitCode;
    const char* Errors;  // the last line of standard error; the first for a bad option; none but warnings on success
    bool PictureSaved;
};

TEST(RunnerTest, ExitCodesMessagesAndPicture)
{
    // Missing input and overflow each appear with and without a picture, because the option must
    // change neither the exit code nor the message.
    const TOutcomeCase cases[] = {
        {"plain run", ValidInput, {}, 0, "", false},
        {"missing input", nullptr, {"--picture", "maps.png"}, 1, "File not found.\n", false},
        {"missing input, no picture", nullptr, {}, 1, "File not found.\n", false},
        {"overflow in picture", HugeInput, {"--picture", "maps.png"}, 1, "Floating point overflow.\n", false},
        {"overflow without picture", HugeInput, {}, 1, "Floating point overflow.\n", false},
        {"picture needs a file", ValidInput, {"--picture"}, 2, "axismap-run: '--picture' needs", false},
        {"an option is no file name", ValidInput, {"--picture", "--help"}, 2,
         "axismap-run: '--picture' needs", false},
        {"unknown option", ValidInput, {"--fast"}, 2, "axismap-run: unknown option '--fast'", false},
        {"picture in a missing folder", ValidInput, {"--picture", "no/such/folder.png"}, 2, "axismap-run: no folder",
         false},
        {"picture= form", ValidInput, {"--picture=maps.png"}, 0, "", true},
    };
    for (const TOutcomeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each case, so that a picture or slice file left by one case cannot
        // decide the checks of the next.
        TScratchFolder folder;
        if (c.Input)
            TScratchFolder::WriteFile("Input.txt", c.Input);
        TRunnerResult result = RunBare(c.Arguments);
        EXPECT_EQ(result.ExitCode, c.ExitCode);
        // Exit code 2 compares only the start, so the table can leave out how the message goes on.
        // Exit code 1 compares the whole last line, whatever was printed before it.
        if (c.ExitCode == 2)
            EXPECT_TRUE(result.Stderr.starts_with(c.Errors)) << result.Stderr;
        else if (c.ExitCode == 1)
            EXPECT_EQ(LastLine(result.Stderr), c.Errors) << result.Stderr;
        else
            EXPECT_TRUE(OnlyWarnings(result.Stderr)) << result.Stderr;
        EXPECT_EQ(std::filesystem::exists("maps.png"), c.PictureSaved);
        if (c.ExitCode == 2) {
            EXPECT_FALSE(std::filesystem::exists("X000.txt")) << "a bad option is found before any file";
        }
    }
}

struct TFormatCase {
    const char* File;
    const char* Format;  // as Qt's reader names it
};

TEST(RunnerTest, PictureFormatFollowsTheExtension)
{
    // The upper-case JPG checks that case is ignored, and both JPEG spellings must give the same
    // format.
    const TFormatCase cases[] = {{"maps.png", "png"}, {"maps.JPG", "jpeg"}, {"maps.jpeg", "jpeg"}, {"maps.bmp", "bmp"}};
    for (const TFormatCase& c : cases) {
        SCOPED_TRACE(c.File);
        TScratchFolder folder;
        TScratchFolder::WriteFile("Input.txt", ValidInput);
        TRunnerResult result = RunBare({"--picture", c.File});
        ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
        QImageReader reader(QString::fromStdString((folder.Path() / c.File).string()));
        // Makes the reader ignore the extension; otherwise the name under test could influence the
        // answer. It must be set before format() is asked.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format().toStdString(), c.Format);
        EXPECT_EQ(reader.size(), QSize(1200, 600));
    }
}

// The exports live beside the map picture and change none of its bytes.
TEST(RunnerTest, ExportsLeaveTheMapPictureAsItIs)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", "office\n24\n0.02\n4\n0 0 0\n23 0 3\n0 23 6\n12 12 23\n");
    // The baseline uses the same input and folder but another file name, so both pictures come
    // from equal runs.
    ASSERT_EQ(RunBare({"--quiet", "--picture", "plain.png"}).ExitCode, 0);
    const std::string plain = FileText("plain.png");
    TRunnerResult all = RunBare({"--quiet", "--picture", "maps.png", "--annotated", "report.png", "--vti", "grid.vti",
                                 "--summary", "summary.csv"});
    ASSERT_EQ(all.ExitCode, 0) << all.Stderr;
    // Compares the encoded bytes, which is stricter than comparing pixels.
    EXPECT_EQ(FileText("maps.png"), plain);

    const QImage report(QString::fromStdString((folder.Path() / "report.png").string()));
    EXPECT_GT(report.width(), 1200);
    EXPECT_GT(report.height(), 600);
}

TEST(RunnerTest, NoPictureWhenTheRunFails)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", HugeInput);
    TRunnerResult result = RunBare({"--picture", "maps.png", "--annotated", "report.png"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(LastLine(result.Stderr), "Floating point overflow.\n");
    // Grid 1 has only slice 0, hence one file per axis. These stay although the run fails, and
    // comparing the whole set also rules out either picture or a leftover temporary file.
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"Input.txt", "X000.txt", "Y000.txt", "Z000.txt"}));
}

}  // namespace

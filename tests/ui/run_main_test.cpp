// The headless runner as a user calls it, picture included.
#include "support/runner_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace {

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
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", ValidInput);
    TRunnerResult result = RunBare({"--picture", "maps.png"});
    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    QImage picture(QString::fromStdString((folder.Path() / "maps.png").string()));
    ASSERT_EQ(picture.size(), QSize(1200, 600));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(191, 0, 64));         // X 0.125
    EXPECT_EQ(picture.pixel(110, 110), qRgb(255, 255, 255));  // gap between tiles
    int dark = 0;
    for (int y = 500; y < 515; ++y)
        for (int x = 40; x < 60; ++x)
            dark += qGray(picture.pixel(x, y)) < 128;
    EXPECT_GT(dark, 5);  // the label " 0"
    EXPECT_TRUE(std::filesystem::exists("Z009.txt"));
}

struct TOutcomeCase {
    const char* Name;
    const char* Input;  // nullptr: no Input.txt
    std::vector<std::string> Arguments;
    int ExitCode;
    const char* Errors;  // start of standard error
    bool PictureSaved;
};

TEST(RunnerTest, ExitCodesMessagesAndPicture)
{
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
        {"unwritable picture", ValidInput, {"--picture", "no/such/folder.png"}, 1,
         "Cannot write the picture to no/such/folder.png.\n", false},
        {"picture= form", ValidInput, {"--picture=maps.png"}, 0, "", true},
    };
    for (const TOutcomeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder folder;
        if (c.Input)
            TScratchFolder::WriteFile("Input.txt", c.Input);
        TRunnerResult result = RunBare(c.Arguments);
        EXPECT_EQ(result.ExitCode, c.ExitCode);
        EXPECT_EQ(result.Stderr.substr(0, std::string(c.Errors).size()), c.Errors) << result.Stderr;
        if (*c.Errors == '\0') {
            EXPECT_EQ(result.Stderr, "");
        }
        EXPECT_EQ(std::filesystem::exists("maps.png"), c.PictureSaved);
    }
}

}  // namespace

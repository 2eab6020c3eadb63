// The runner's pictures come from a module it loads only when asked for one.
#include "support/files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

#if AXISMAP_RUNNER_PICTURES
// A runner copied away from its module: slice files as ever, and a picture
// refused before anything is written, saying why.
TEST(PictureModuleTest, ARunnerWithoutItsModuleRunsButRefusesPictures)
{
    TScratchFolder folder;
    fs::copy_file(AXISMAP_RUNNER, "lonely-runner");
    TScratchFolder::WriteFile("Input.txt", "two points\n3\n0.02\n2\n0 0 0\n2 1 0\n");

    ASSERT_NE(std::system("./lonely-runner --picture maps.png >out.txt 2>err.txt"), 0);
    EXPECT_NE(FileText("err.txt").find("the picture module is missing"), std::string::npos) << FileText("err.txt");
    EXPECT_FALSE(fs::exists("X000.txt"));
    EXPECT_FALSE(fs::exists("maps.png"));

    ASSERT_EQ(std::system("./lonely-runner >out.txt 2>err.txt"), 0) << FileText("err.txt");
    EXPECT_TRUE(fs::exists("Z002.txt"));
}

// Beside its module, the same runner draws.
TEST(PictureModuleTest, TheModuleBesideTheRunnerIsFound)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", "two points\n3\n0.02\n2\n0 0 0\n2 1 0\n");
    const std::string command = std::string(AXISMAP_RUNNER) + " --picture maps.png >out.txt 2>err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << FileText("err.txt");
    EXPECT_GT(fs::file_size("maps.png"), 0u);
}
#endif

}  // namespace

/*
 * Fills a work state by hand, lets WriteSliceFiles write it to the working folder and compares the
 * files, or the error and what was left behind. The writer makes one file for each axis and each k
 * below GridSize, with a line for every i and j, j running fastest, taken from
 * ErrorGrid[axis][i][j][k]. An ordinary line has 17 bytes: 3 + 4 for the indices, 8 for the value,
 * 2 for the line end; sizes and offsets below are built on this. The failure tests rely on the
 * order of writing: X, Y, Z, each with k rising.
 */
#include "output/slice_files.h"

#include "core/run_error.h"
#include "output/slice_value_format.h"
#include "support/files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test runs in a fresh, empty working directory of its own.
class SliceFilesTest : public testing::Test {
protected:
    // The names of a complete run, 3 x gridSize of them. They come from SliceFileName itself,
    // whose results are compared with literal names in SliceFileNameTest.
    static std::set<std::string> SliceNames(int gridSize)
    {
        std::set<std::string> names;
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < gridSize; ++k)
                names.insert(SliceFileName(axis, k));
        return names;
    }

    // A distinct value for every cell, so a line shows which cell it came from.
    void FillWithCellCodes(int gridSize)
    {
        // Runs over the whole array, not just the grid: cells beyond it become NAN, so a line
        // taken from one of them cannot match its expected text.
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < MaxGridSize; ++i)
                for (int j = 0; j < MaxGridSize; ++j)
                    for (int k = 0; k < MaxGridSize; ++k)
                        state_->ErrorGrid[axis][i][j][k] =
                            (i < gridSize && j < gridSize && k < gridSize) ? CellCode(axis, i, j, k) : NAN;
    }

    // Distinct while i is below 30 and j and k are below 100, and exact in the four decimals a
    // file shows. Axis 2, i 12, j 7, k 5 gives 60 + 12 + 0.07 + 0.0005 = 72.0705. For a grid of 30
    // the largest code is 89.2929, which still fits the 8 characters of a value.
    static double CellCode(int axis, int i, int j, int k)
    {
        return axis * 30 + i + j * 0.01 + k * 0.0001;
    }

    void ExpectEveryLineFromItsCell(int gridSize);

    // Judges by size alone, which holds as long as no value needs more than 8 characters: grid
    // size 30 gives 900 lines and 15300 bytes.
    void ExpectCompleteFile(const std::string& name, int gridSize)
    {
        std::string text = FileText(name);
        EXPECT_EQ(text.size(), std::size_t(gridSize * gridSize * 17)) << name;
    }

    TScratchFolder folder_;
    // On the heap, as the three cubes of doubles are large for a stack. Tests that set a few cells
    // rely on the others being 0.
    std::unique_ptr<TWorkState> state_ = std::make_unique<TWorkState>();
};

struct TNameCase {
    int Axis;
    int K;
    const char* Expected;
};

// Apart from SliceFilesTest, so that these cases need neither a folder nor a work state.
class SliceFileNameTest : public testing::TestWithParam<TNameCase> {};

TEST_P(SliceFileNameTest, IsLetterThreeDigitsAndExtension)
{
    EXPECT_EQ(SliceFileName(GetParam().Axis, GetParam().K), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Names, SliceFileNameTest,
                         testing::Values(TNameCase{0, 0, "X000.txt"}, TNameCase{0, 7, "X007.txt"},
                                         TNameCase{0, 42, "X042.txt"}, TNameCase{0, 99, "X099.txt"},
                                         TNameCase{1, 0, "Y000.txt"}, TNameCase{1, 13, "Y013.txt"},
                                         TNameCase{2, 5, "Z005.txt"}, TNameCase{2, 99, "Z099.txt"}));

TEST_F(SliceFilesTest, NoGridPointsWriteNoFiles)
{
    // A size of 0 or less is an empty run, not an error.
    for (int gridSize : {0, -1, -100}) {
        state_->GridSize = gridSize;
        WriteSliceFiles(*state_);
        EXPECT_TRUE(FolderEntries().empty()) << "GridSize " << gridSize;
    }
}

TEST_F(SliceFilesTest, GridTooLargeForTheWorkStateIsRejectedBeforeAnyFile)
{
    // The smallest size whose indices would leave ErrorGrid, so it has to be refused before the
    // first cell is read.
    state_->GridSize = MaxGridSize + 1;
    EXPECT_THROW(WriteSliceFiles(*state_), TLimitError);
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(SliceFilesTest, GridSizeThreeWritesNineFilesOfNineLines)
{
    state_->GridSize = 3;
    WriteSliceFiles(*state_);
    // Literal names here, independent of SliceFileName.
    std::set<std::string> expected = {"X000.txt", "X001.txt", "X002.txt", "Y000.txt", "Y001.txt",
                                      "Y002.txt", "Z000.txt", "Z001.txt", "Z002.txt"};
    EXPECT_EQ(FolderEntries(), expected);
    for (const std::string& name : expected) {
        std::string text = FileText(name);
        EXPECT_EQ(text.size(), 9u * 17) << name;
        std::size_t lineEnds = 0;
        // Continues 2 characters after each find, behind the pair just counted.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++lineEnds;
        EXPECT_EQ(lineEnds, 9u) << name;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    }
}

TEST_F(SliceFilesTest, FileHoldsTheLinesOfItsPlaneInOrder)
{
    state_->GridSize = 2;
    // A reference to the cube of axis 1, so the assignments reach the work state. The last index
    // picks the file: k = 1 is Y001.txt.
    double(&y)[MaxGridSize][MaxGridSize][MaxGridSize] = state_->ErrorGrid[1];
    y[0][0][1] = 99.9999;
    y[0][1][1] = 0.05;
    y[1][0][1] = -0.02;
    y[1][1][1] = 0.125;
    // Shows up in Y000.txt below; a writer that mixed up k with another index would put it
    // elsewhere.
    y[0][0][0] = 7;  // another plane
    WriteSliceFiles(*state_);
    EXPECT_EQ(FileText("Y001.txt"),
              "  0   0 99.9999\r\n"
              "  0   1  0.0500\r\n"
              "  1   0 -0.0200\r\n"
              "  1   1  0.1250\r\n");
    EXPECT_EQ(FileText("Y000.txt"),
              "  0   0  7.0000\r\n"
              "  0   1  0.0000\r\n"
              "  1   0  0.0000\r\n"
              "  1   1  0.0000\r\n");
}

TEST_F(SliceFilesTest, LongValueTextsWidenTheirLine)
{
    state_->GridSize = 2;
    double(&z)[MaxGridSize][MaxGridSize][MaxGridSize] = state_->ErrorGrid[2];
    // -150.0000 takes 9 characters and -1.0E+0040 takes 10, so their lines grow to 18 and 19
    // bytes, while -Inf is padded to 8. The index columns do not move.
    z[0][0][0] = -150;
    z[0][1][0] = -1e40;
    z[1][0][0] = -INFINITY;
    // Rounded to four decimals this becomes -100.0000, one character wider: the width follows the
    // rounded text, not the number.
    z[1][1][0] = -99.99999;
    WriteSliceFiles(*state_);
    EXPECT_EQ(FileText("Z000.txt"),
              "  0   0-150.0000\r\n"
              "  0   1-1.0E+0040\r\n"
              "  1   0    -Inf\r\n"
              "  1   1-100.0000\r\n");
}

TEST_F(SliceFilesTest, TwoDigitIndicesKeepTheirFieldWidths)
{
    state_->GridSize = 40;
    state_->ErrorGrid[0][12][37][5] = 0.05;
    WriteSliceFiles(*state_);
    std::string text = FileText("X005.txt");
    ASSERT_EQ(text.size(), std::size_t(40 * 40 * 17));
    EXPECT_EQ(text.substr((12 * 40 + 37) * 17, 17), " 12  37  0.0500\r\n");
    EXPECT_EQ(text.substr((39 * 40 + 39) * 17, 17), " 39  39  0.0000\r\n");
}

// Every line of every file against the cell it must come from: on a grid
// the writer formats alone, and on one large enough for the formatting to
// run ahead of the writing.
TEST_F(SliceFilesTest, EveryLineComesFromItsCellAndNoCellBeyondTheGridIsRead)
{
    // The sizes must rise: after a run with 30, the files of the larger grid would remain and
    // spoil the comparison of names for 23. 30 is also the most CellCode can tell apart.
    for (int n : {23, 30})
        ExpectEveryLineFromItsCell(n);
}

void SliceFilesTest::ExpectEveryLineFromItsCell(int n)
{
    SCOPED_TRACE(n);
    state_->GridSize = n;
    FillWithCellCodes(n);
    WriteSliceFiles(*state_);
    EXPECT_EQ(FolderEntries(), SliceNames(n));
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < n; ++k) {
            std::string expected;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    char prefix[32];
                    // The 7 characters of the two indices. The value's text comes from
                    // SliceValueText, so this test is about which cell a line shows, not about the
                    // format.
                    std::snprintf(prefix, sizeof prefix, "%3d%4d", i, j);
                    expected += prefix + SliceValueText(CellCode(axis, i, j, k)) + "\r\n";
                }
            }
            // A mismatch ends this helper at the first wrong file instead of reporting each one;
            // the caller still goes on to the next size.
            ASSERT_EQ(FileText(SliceFileName(axis, k)), expected) << SliceFileName(axis, k);
        }
    }
}

TEST_F(SliceFilesTest, ReplacesOldContentAndLeavesFilesOfALargerEarlierRun)
{
    state_->GridSize = 5;
    WriteSliceFiles(*state_);
    // X004 and Z003 lie outside a grid of 3, whose k ends at 2, and must survive; X001 lies inside
    // it and must be rewritten.
    TScratchFolder::WriteFile("X004.txt", "earlier run");
    TScratchFolder::WriteFile("Z003.txt", "earlier run");
    TScratchFolder::WriteFile("X001.txt", std::string(1000, '#'));

    state_->GridSize = 3;
    // The first line of X001.txt, to tell its new content from the zeros of the first run.
    state_->ErrorGrid[0][0][0][1] = 0.5;
    WriteSliceFiles(*state_);

    EXPECT_EQ(FolderEntries(), SliceNames(5));
    EXPECT_EQ(FileText("X004.txt"), "earlier run");
    EXPECT_EQ(FileText("Z003.txt"), "earlier run");
    ExpectCompleteFile("Y004.txt", 5);
    std::string rewritten = FileText("X001.txt");
    ASSERT_EQ(rewritten.size(), 9u * 17);
    EXPECT_EQ(rewritten.substr(0, 17), "  0   0  0.5000\r\n");
}

// A rerun writes each file in place: it keeps its inode (and with it its
// links and permissions), and old bytes beyond the new content are gone.
TEST_F(SliceFilesTest, RerunWritesEachFileInPlace)
{
    state_->GridSize = 3;
    TScratchFolder::WriteFile("X000.txt", std::string(1000, '#'));  // longer than the new content
    // One old file longer and one shorter than the 153 new bytes.
    TScratchFolder::WriteFile("X001.txt", "short");
    struct stat before;
    ASSERT_EQ(::stat("X000.txt", &before), 0);
    WriteSliceFiles(*state_);

    // X002.txt did not exist before, so it shows what a fresh file looks like. As all cells are 0,
    // the three files must be equal.
    const std::string expected = FileText("X002.txt");
    EXPECT_EQ(FileText("X000.txt"), expected);
    EXPECT_EQ(FileText("X001.txt"), expected);
    struct stat after;
    ASSERT_EQ(::stat("X000.txt", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced, not written in place";
}

// A write that fails part of the way through a file (here at a file size
// limit) leaves only the new bytes before it, never old bytes after them.
TEST_F(SliceFilesTest, WriteFailingInAFileLeavesOnlyItsNewBytes)
{
    // Ends inside a line: 5 lines make 85 bytes, and 15 more belong to the sixth. A complete file
    // would have 425.
    constexpr long Limit = 100;
    state_->GridSize = 5;
    TScratchFolder::WriteFile("X000.txt", std::string(1000, '#'));
    // The limit holds for a whole process and, once the hard limit is lowered, cannot be raised
    // again without privilege, so a child takes it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal would end the child; ignored, it lets the write fail with an
        // error the writer can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {Limit, Limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteSliceFiles(*state_);
        } catch (const TIoError&) {
            // _exit skips the destructors and exit handlers: the scratch folder belongs to the
            // parent, which still needs it.
            _exit(0);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no I/O error at the size limit";
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"X000.txt"});
    // Read before the next call, which writes the same file in full and so provides the bytes to
    // compare with.
    const std::string partial = FileText("X000.txt");

    WriteSliceFiles(*state_);
    EXPECT_EQ(partial, FileText("X000.txt").substr(0, Limit));
}

// A failure on one file: the files before it are complete, the failing one is
// closed, and no later file is created although it may be formatted already.
TEST_F(SliceFilesTest, FileNameTakenByAFolderFailsWithAccessDenied)
{
    // Large enough for formatting to run ahead of writing, so later files may be ready when the
    // error comes.
    const int n = 30;
    state_->GridSize = n;
    fs::create_directory("Y001.txt");
    try {
        WriteSliceFiles(*state_);
        FAIL() << "no error";
    } catch (const TIoError& error) {
        EXPECT_EQ(error.Code(), 5);
        EXPECT_STREQ(error.what(), "File access denied");
    }
    // Y001.txt is the folder itself. With the 30 X files and Y000.txt that makes 32 entries.
    std::set<std::string> expected = {"Y000.txt", "Y001.txt"};
    for (int k = 0; k < n; ++k)
        expected.insert(SliceFileName(0, k));
    EXPECT_EQ(FolderEntries(), expected);
    for (const std::string& name : expected)
        if (name != "Y001.txt")
            ExpectCompleteFile(name, n);
    EXPECT_TRUE(fs::is_directory("Y001.txt"));
}

TEST_F(SliceFilesTest, FullDiskFailsWithCode112)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const int n = 30;
    state_->GridSize = n;
    // The link opens without trouble and each write to it fails for lack of space, so the error
    // arises in writing, not in opening.
    fs::create_symlink("/dev/full", "X001.txt");
    try {
        WriteSliceFiles(*state_);
        FAIL() << "no error";
    } catch (const TIoError& error) {
        EXPECT_EQ(error.Code(), 112);
        EXPECT_STREQ(error.what(), "I/O error 112");
    }
    // The link remains as an entry, and nothing from X002.txt on was created.
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"X000.txt", "X001.txt"}));
    ExpectCompleteFile("X000.txt", n);
}

// Another process holds the file with an exclusive lock, as a program that
// has it open for writing would.
TEST_F(SliceFilesTest, FileHeldByAnotherProcessFailsWithCode32AndKeepsItsContent)
{
    const int n = 3;
    state_->GridSize = n;
    TScratchFolder::WriteFile("Z000.txt", "held elsewhere");

    // Two pipes keep the processes in step: the child reports its lock through one and waits on
    // the other until it may let go.
    int locked[2];
    int finish[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(finish), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(locked[0]);
        // The child must give up its copy of this end, or its read below would never see the end
        // of the pipe.
        close(finish[1]);
        int fd = open("Z000.txt", O_RDONLY);
        // The lock belongs to this open file, so the parent's own opening of the file meets it as
        // a stranger's. flock grants an exclusive lock to a read-only descriptor too.
        char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? 1 : 0;
        if (write(locked[1], &ok, 1) != 1)
            _exit(2);
        char done;
        // Repeats on an error such as an interrupted call. The parent sends no byte: closing its
        // end makes read return 0, which also frees the child if the test process dies.
        while (read(finish[0], &done, 1) < 0) {
        }
        _exit(0);
    }
    // Without this, a child that ended before reporting would leave the parent waiting in read
    // forever.
    close(locked[1]);
    close(finish[0]);
    char ok = 0;
    ASSERT_EQ(read(locked[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);

    // Kept for later instead of being compared in the handler, so the child is released and waited
    // for first. Without an error the code stays 0 and fails the comparison.
    int code = 0;
    std::string message;
    try {
        WriteSliceFiles(*state_);
    } catch (const TIoError& error) {
        code = error.Code();
        message = error.what();
    }
    close(finish[1]);
    close(locked[0]);
    int status = 0;
    waitpid(child, &status, 0);

    EXPECT_EQ(code, 32);
    EXPECT_EQ(message, "I/O error 32");
    // Unchanged, so the lock was tested before the old content was cut off.
    EXPECT_EQ(FileText("Z000.txt"), "held elsewhere");
    // The X and Y files come before Z000.txt and were written; the two after it were not created.
    std::set<std::string> expected = SliceNames(n);
    expected.erase("Z001.txt");
    expected.erase("Z002.txt");
    EXPECT_EQ(FolderEntries(), expected);
}

}  // namespace

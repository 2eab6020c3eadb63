// Reading a folder of slice files back: every value and its text as the
// writer left them, and a clear message naming the file and line for
// anything the writer would not have written.
#include "output/slice_folder.h"

#include "core/work_state.h"
#include "output/slice_files.h"
#include "output/slice_value_format.h"
#include "slice_folder_check.h"
#include "support/files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Strips the padding blanks on the left, so "  0.0500" becomes "0.0500". The field must hold
// something besides blanks: for a blank one find_first_not_of gives npos and substr throws
// std::out_of_range.
std::string Trimmed(const std::string& field) { return field.substr(field.find_first_not_of(' ')); }

// A state whose grid holds the values worth reading back: plain ones, the
// cap, negatives, negative zero, huge and infinite ones.
std::unique_ptr<TWorkState> StateWithGrid(int n, unsigned seed)
{
    auto state = std::make_unique<TWorkState>();
    state->GridSize = n;
    // A fixed seed repeats the same grid on each run with the same standard library. The engine's
    // numbers are set by the C++ standard, but how the distribution turns them into doubles is
    // left to the library.
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> plain(0.04, 1.5);
    // Several of these change when written: 0.00015 becomes "0.0002", 9.99995 becomes "10.0000"
    // and -1e40 becomes "-1.0E+0040". A test therefore has to compare against the written text and
    // not against the double in the grid.
    const double specials[] = {0.125, 99.9999, -0.02, -0.0, 0.00015, 9.99995, -123.456789, -1e40,
                               -std::numeric_limits<double>::infinity(), -1.7e308, 0.0};
    // Counts the specials used so far, so that they come in turn and not at random. About one
    // value in four is a special: grid 4 has 3 * 64 = 192 values, roughly 48 of them special,
    // enough to go through the eleven about four times. Grid 1 has three values in all and meets
    // few of them.
    std::size_t next = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    state->ErrorGrid[axis][i][j][k] =
                        random() % 4 == 0 ? specials[next++ % std::size(specials)] : plain(random);
    return state;
}

// The writer is given no folder, so the test's TScratchFolder has to exist before this is called.
// The tests then read the same files through folder.Path().
void WriteGrid(const TWorkState& state) { WriteSliceFiles(state); }

// The reference reading of a value's text: the C library's correctly rounded
// conversion.
double ReferenceValue(const std::string& text)
{
    if (text == "+Inf")
        return std::numeric_limits<double>::infinity();
    if (text == "-Inf")
        return -std::numeric_limits<double>::infinity();
    // strtod takes its decimal point from the C locale. Under a locale with a decimal comma it
    // would stop at the point and read "0.0500" as 0.
    return std::strtod(text.c_str(), nullptr);
}

void ExpectSameDouble(double got, double expected, const std::string& where)
{
    // The sign needs a comparison of its own because -0.0 == 0.0 holds; without it a reader that
    // lost the sign of "-0.0000" would pass.
    EXPECT_EQ(std::signbit(got), std::signbit(expected)) << where;
    // NaN is unequal even to itself, so EXPECT_EQ could not succeed for it.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << where;
    else
        EXPECT_EQ(got, expected) << where;
}

// Two comparisons per value: the text read must be the writer's text without padding, and the
// double must be what that text says. The double in the grid is no measure, as four decimals do
// not keep it.
TEST(SliceFolderTest, ReadsBackEveryValueAndItsText)
{
    for (int n : {1, 4, 7}) {
        SCOPED_TRACE("grid " + std::to_string(n));
        // A new folder for each size keeps the files of one size from counting as ignored files of
        // another, whatever order the sizes are in.
        TScratchFolder folder;
        auto state = StateWithGrid(n, 11 + unsigned(n));
        WriteGrid(*state);
        TSliceFolder read = ReadSliceFolder(folder.Path().string());
        // This and the size check below are ASSERTs because the loops index the grid up to n, and
        // a folder that was not read leaves a grid of size 0.
        ASSERT_EQ(read.Status, TSliceFolderStatus::Read) << read.Problem;
        ASSERT_EQ(read.Grid.GridSize(), n);
        EXPECT_EQ(read.IgnoredFiles, 0);
        EXPECT_EQ(IgnoredFilesNote(read), "");
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < n; ++k) {
                        const std::string text = Trimmed(SliceValueText(state->ErrorGrid[axis][i][j][k]));
                        // Names the file and line position of a mismatch, for example "Y002.txt i
                        // 1 j 3 0.0500". The slice number in the file name is k, while i and j run
                        // over the lines inside the file.
                        const std::string where = SliceFileName(axis, k) + " i " + std::to_string(i) +
                                                  " j " + std::to_string(j) + " " + text;
                        ASSERT_EQ(read.Grid.Text(axis, i, j, k), text) << where;
                        ExpectSameDouble(read.Grid.Value(axis, i, j, k), ReferenceValue(text), where);
                    }
    }
}

// Plain numbers are padded on the left to eight characters and wider ones take the room they need.
// Scientific ones have two mantissa digits, a four-digit exponent and a blank where a minus sign
// would stand. The refused fields each depart from that layout in some way, even where a lenient
// parser would find a number.
TEST(SliceFolderTest, ValueFields)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Value and Text are compared just for the valid fields; the refused ones carry fillers there.
    struct TCase {
        const char* Field;
        bool Valid;
        double Value;
        const char* Text;
    } const cases[] = {
        {" 99.9999", true, 99.9999, "99.9999"},
        {"  0.0500", true, 0.05, "0.0500"},
        {"  0.1250", true, 0.125, "0.1250"},
        {" -0.0200", true, -0.02, "-0.0200"},
        {" -0.0000", true, -0.0, "-0.0000"},
        {"100.0000", true, 100, "100.0000"},
        {"-123.4568", true, -123.4568, "-123.4568"},
        {"-123456789012345678.0000", true, -123456789012345678.0, "-123456789012345678.0000"},
        {" 1.0E+0040", true, 1e40, "1.0E+0040"},
        {"-1.7E+0308", true, -1.7e308, "-1.7E+0308"},
        {"    +Inf", true, inf, "+Inf"},
        {"    -Inf", true, -inf, "-Inf"},
        // Not as the writer lays them out.
        {"0.0500", false, 0, ""},         // narrower than the field
        {"   0.0500", false, 0, ""},      // padded beyond it
        {"   0.050", false, 0, ""},       // three decimals
        {"  0.05000", false, 0, ""},      // five decimals
        {" 00.0500", false, 0, ""},       // leading zero
        {"  0,0500", false, 0, ""},       // comma
        {"   .0500", false, 0, ""},       // no integer digit
        {"  +0.0500", false, 0, ""},      // plus sign
        {"        ", false, 0, ""},       // blank
        {"  0.0500 ", false, 0, ""},      // trailing blank
        {"1.0E+0040", false, 0, ""},      // scientific without its sign blank
        {"  1.0E+0040", false, 0, ""},    // scientific padded
        {" 9.9E+9999", false, 0, ""},     // beyond a double
        {" 1.0e+0040", false, 0, ""},     // lower-case exponent
        {"     Inf", false, 0, ""},       // infinity without its sign
        {"  0.05\t0", false, 0, ""},      // control byte
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Field);
        std::optional<TSliceValue> value = ParseSliceValueField(c.Field);
        // Has to be an ASSERT: a valid case that came back empty would otherwise be dereferenced
        // below.
        ASSERT_EQ(value.has_value(), c.Valid);
        if (!c.Valid)
            continue;
        // The stored text has lost its padding, so the field "  0.1250" gives "0.1250".
        EXPECT_EQ(value->Text, c.Text);
        ExpectSameDouble(value->Value, c.Value, c.Field);
    }
}

// Files of an earlier, larger grid stay beside a smaller run's files: the
// grid is the one of X000.txt and the rest is ignored, once, with a note.
TEST(SliceFolderTest, StaleFilesOfALargerGridAreIgnored)
{
    TScratchFolder folder;
    auto larger = StateWithGrid(5, 1);
    // The larger grid must be written first. The smaller one then replaces slices 0 to 2 and
    // leaves 3 and 4 behind; the other way round, the folder would hold a complete grid of 5.
    WriteGrid(*larger);
    auto smaller = StateWithGrid(3, 2);
    WriteGrid(*smaller);
    TSliceFolder read = ReadSliceFolder(folder.Path().string());
    ASSERT_EQ(read.Status, TSliceFolderStatus::Read) << read.Problem;
    EXPECT_EQ(read.Grid.GridSize(), 3);
    // Slices 3 and 4 on each of three axes: 2 * 3 = 6 files.
    EXPECT_EQ(read.IgnoredFiles, 6);
    EXPECT_EQ(IgnoredFilesNote(read),
              "Ignored 6 slice files of slice 3 and beyond: the grid is 3 (from X000.txt), they are left "
              "from an earlier run with a larger grid.");
    // The last cell of the last file that counts, Z002.txt, must come from the second run.
    EXPECT_EQ(read.Grid.Text(AxisZ, 2, 2, 2), Trimmed(SliceValueText(smaller->ErrorGrid[AxisZ][2][2][2])));
}

// One good grid-2 folder, broken in one way per case.
TEST(SliceFolderTest, BrokenFoldersNameTheFileAndLine)
{
    const std::string good = "  0   0  0.0500\r\n  0   1  0.0600\r\n  1   0  0.0700\r\n  1   1 99.9999\r\n";
    struct TCase {
        const char* Name;
        const char* File;  // the file replaced, or "" for none
        // A std::string and not a C string, since the case with control bytes holds a NUL; it is
        // built with an explicit length of 17 to keep it. The message shows such bytes as "?".
        std::string Bytes;
        TSliceFolderStatus Status;
        // The start of the expected message, which may stop before its end.
        const char* Problem;
    } const cases[] = {
        {"good", "", "", TSliceFolderStatus::Read, ""},
        {"empty first file", "X000.txt", "", TSliceFolderStatus::Bad, "X000.txt is empty."},
        {"empty later file", "Z001.txt", "", TSliceFolderStatus::Bad, "Z001.txt is empty."},
        {"cut inside a line", "Z001.txt", good.substr(0, good.size() - 5), TSliceFolderStatus::Bad,
         "Z001.txt line 4: cut short: the line has no line end."},
        {"cut after a line", "Z001.txt", good.substr(0, 3 * 17), TSliceFolderStatus::Bad,
         "Z001.txt ends after line 3, but a grid of 2 has 4 lines."},
        {"first file cut after its first row", "X000.txt", good.substr(0, 2 * 17) + "  1   0  0.0700\r\n",
         TSliceFolderStatus::Bad, "X000.txt ends after line 3, but a grid of 2 has 4 lines."},
        {"LF alone", "Y000.txt", "  0   0  0.0500\n  0   1  0.0600\n  1   0  0.0700\n  1   1 99.9999\n",
         TSliceFolderStatus::Bad, "Y000.txt line 1: ends in LF alone; slice files end their lines in CR LF."},
        {"comma", "Y001.txt", "  0   0  0.0500\r\n  0   1  0,0600\r\n  1   0  0.0700\r\n  1   1 99.9999\r\n",
         TSliceFolderStatus::Bad, "Y001.txt line 2: no value field of four decimals in \"  0   1  0,0600\"."},
        {"lines out of order", "X001.txt",
         "  0   0  0.0500\r\n  1   0  0.0700\r\n  0   1  0.0600\r\n  1   1 99.9999\r\n", TSliceFolderStatus::Bad,
         "X001.txt line 2: expected i 0 and j 1 (\"  0   1\") at the start, found \"  1   0  0.0700\"."},
        {"a line too many", "Z000.txt", good + "  2   0  0.0100\r\n", TSliceFolderStatus::Bad,
         "Z000.txt line 5: more lines than the 4 of a grid of 2."},
        {"blank line at the end", "Z000.txt", good + "\r\n", TSliceFolderStatus::Bad,
         "Z000.txt line 5: more lines"},
        {"control bytes", "X001.txt", std::string("  0   0  0.05\0\x01\r\n", 17) + good.substr(17),
         TSliceFolderStatus::Bad, "X001.txt line 1: no value field of four decimals in \"  0   0  0.05??\"."},
        {"first line not i 0", "X000.txt", "  1   0  0.0500\r\n", TSliceFolderStatus::Bad,
         "X000.txt line 1: expected i 0 and j 0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder folder;
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 2; ++k)
                TScratchFolder::WriteFile(SliceFileName(axis, k), good);
        // All six files are good at this point, so the one replaced here is the sole cause of the
        // result.
        if (*c.File)
            TScratchFolder::WriteFile(c.File, c.Bytes);
        TSliceFolder read = ReadSliceFolder(folder.Path().string());
        EXPECT_EQ(read.Status, c.Status);
        // Compares as many characters as the case gives. A shorter message fails, and an expected
        // "" matches any message.
        EXPECT_EQ(read.Problem.substr(0, std::string(c.Problem).size()), c.Problem) << read.Problem;
        if (c.Status != TSliceFolderStatus::Read) {
            EXPECT_EQ(read.Grid.GridSize(), 0);
        }
    }
}

TEST(SliceFolderTest, MissingUnreadableAndBusyFiles)
{
    // One line is a whole file for a grid of 1, as a file has N x N lines.
    const std::string line = "  0   0  0.0500\r\n";
    auto writeGridOne = [&] {
        for (const char* name : {"X000.txt", "Y000.txt", "Z000.txt"})
            TScratchFolder::WriteFile(name, line);
    };
    {
        TScratchFolder folder;
        TSliceFolder read = ReadSliceFolder(folder.Path().string());
        // A folder with no slice files is its own outcome and not a broken one; the cases below
        // that lose a file from a set expect Bad.
        EXPECT_EQ(read.Status, TSliceFolderStatus::NoResults);
        EXPECT_EQ(read.Problem, "There is no X000.txt.");
    }
    {
        TScratchFolder folder;
        writeGridOne();
        fs::remove("Y000.txt");
        TSliceFolder read = ReadSliceFolder(folder.Path().string());
        EXPECT_EQ(read.Status, TSliceFolderStatus::Bad);
        EXPECT_EQ(read.Problem, "Y000.txt is missing; a grid of 1 has the files X000.txt to Z000.txt.");
    }
    {
        // The first file lost from results: not a folder without any.
        TScratchFolder folder;
        writeGridOne();
        fs::remove("X000.txt");
        TSliceFolder read = ReadSliceFolder(folder.Path().string());
        EXPECT_EQ(read.Status, TSliceFolderStatus::Bad);
        EXPECT_EQ(read.Problem,
                  "X000.txt is missing, though the folder holds Y000.txt: a grid's slice files start with X000.txt.");
    }
    {
        TScratchFolder folder;
        writeGridOne();
        // The name has to be free first, because create_directory fails on an existing regular
        // file.
        fs::remove("Z000.txt");
        fs::create_directory("Z000.txt");
        TSliceFolder read = ReadSliceFolder(folder.Path().string());
        EXPECT_EQ(read.Status, TSliceFolderStatus::Bad);
        EXPECT_EQ(read.Problem, "Z000.txt cannot be read: a folder has this name.");
    }
    {
        TScratchFolder folder;
        writeGridOne();
        fs::remove("Y000.txt");
        // Opening a FIFO to read normally blocks until a writer comes, so a reader that opened it
        // like a plain file would hang here instead of failing.
        ASSERT_EQ(::mkfifo("Y000.txt", 0644), 0);
        TSliceFolder read = ReadSliceFolder(folder.Path().string());
        EXPECT_EQ(read.Status, TSliceFolderStatus::Bad);
        EXPECT_EQ(read.Problem, "Y000.txt cannot be read: a FIFO has this name, not a file.");
    }
    {
        TScratchFolder folder;
        writeGridOne();
        // The content is blanks without a line end, yet the expected message is about size: the
        // limit has to be noticed before the lines are judged. For scale, a grid of 100 with
        // eight-character values takes 100 * 100 * 17 = 170000 bytes.
        TScratchFolder::WriteFile("X000.txt", std::string(2 * 1024 * 1024, ' '));
        TSliceFolder read = ReadSliceFolder(folder.Path().string());
        EXPECT_EQ(read.Status, TSliceFolderStatus::Bad);
        EXPECT_EQ(read.Problem, "X000.txt is larger than a slice file of this grid can be.");
    }
    {
        // A writer holds its file exclusively while it writes it.
        TScratchFolder folder;
        writeGridOne();
        int fd = ::open("Y000.txt", O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // An flock lock belongs to the open file description, so it conflicts with a separate open
        // of the file even within this process. A POSIX fcntl lock would not, and the reader would
        // not see the file as busy.
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        TSliceFolder read = ReadSliceFolder(folder.Path().string());
        EXPECT_EQ(read.Status, TSliceFolderStatus::Busy);
        EXPECT_EQ(read.Problem, "Y000.txt is being written.");
        ::close(fd);
        // Closing the only descriptor released the lock, and the unchanged folder now reads: Busy
        // is a passing state, not damage.
        EXPECT_EQ(ReadSliceFolder(folder.Path().string()).Status, TSliceFolderStatus::Read);
    }
}

// X000.txt may not claim a grid beyond the largest one.
TEST(SliceFolderTest, GridBeyondTheLargest)
{
    TScratchFolder folder;
    std::string rows;
    for (int j = 0; j <= MaxGridSize; ++j) {
        char line[32];
        std::snprintf(line, sizeof line, "  0%4d  0.0500\r\n", j);
        rows += line;
    }
    // X000.txt stands alone here, so the refusal must come before the reader misses the other
    // files.
    TScratchFolder::WriteFile("X000.txt", rows);
    TSliceFolder read = ReadSliceFolder(folder.Path().string());
    EXPECT_EQ(read.Status, TSliceFolderStatus::Bad);
    // The limit is spelled out in this text, so a change of MaxGridSize has to be followed here.
    EXPECT_EQ(read.Problem, "X000.txt line 101: more than 100 lines with i 0; grids go up to 100.");
}

}  // namespace

// The fuzz target's seed corpus, replayed without the fuzzer (and under the
// sanitizers of the sanitize build); each seed also reads as it was meant to.
namespace {

TEST(SliceFolderFuzzReplayTest, SeedCorpus)
{
    const fs::path corpus = fs::path(AXISMAP_SOURCE_DIR) / "tests" / "fuzz" / "slice_folder_corpus";
    struct TSeed {
        const char* Name;
        TSliceFolderStatus Status;
    } const seeds[] = {
        {"empty", TSliceFolderStatus::NoResults},    {"grid_1", TSliceFolderStatus::Read},
        {"grid_2", TSliceFolderStatus::Read},        {"grid_2_specials", TSliceFolderStatus::Read},
        {"grid_2_stale", TSliceFolderStatus::Read},  {"truncated", TSliceFolderStatus::Bad},
        {"lf_only", TSliceFolderStatus::Bad},        {"malformed_value", TSliceFolderStatus::Bad},
        {"missing_file", TSliceFolderStatus::Bad},
    };
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus))
        files += entry.is_regular_file();
    // The counts must agree, so a seed added to the folder without a row in the table fails the
    // test. The replay goes by the table and would otherwise pass over it silently.
    EXPECT_EQ(files, std::size(seeds)) << "a seed without an expected reading";
    for (const TSeed& seed : seeds) {
        SCOPED_TRACE(seed.Name);
        const std::string bytes = FileText((corpus / seed.Name).string());
        EXPECT_EQ(CheckSliceFolderRead(bytes), "");
        // The check above returns "" for a proper refusal as well as for a good read, so the
        // status needs a reading of its own.
        TMemoryFolder folder(bytes);
        EXPECT_EQ(ReadSliceFolder(folder).Status, seed.Status);
    }
}

// CheckSliceFolderRead relies on NamesSliceFile to judge messages; if it accepted any text, that
// rule would hold nothing.
TEST(SliceFolderFuzzReplayTest, ProblemsNameASliceFile)
{
    EXPECT_TRUE(NamesSliceFile("Y017.txt line 3: cut short."));
    EXPECT_TRUE(NamesSliceFile("There is no X000.txt."));
    // The fourth character before ".txt" is "n" here, which is no axis letter.
    EXPECT_FALSE(NamesSliceFile("Input.txt line 3: cut short."));
    EXPECT_FALSE(NamesSliceFile("W017.txt"));
    // Nothing precedes the extension, so the length test has to stop the look four characters
    // back.
    EXPECT_FALSE(NamesSliceFile(".txt"));
}

}  // namespace

// The input model: what the reader records beyond the run's values (the rests
// of lines, the tail, the line ends, where a failed reading stopped), the
// number texts and the writer that gives back the same input bit for bit.
#include "core/input_file.h"
#include "core/number_syntax.h"
#include "core/run_error.h"
#include "support/files.h"
#include "support/input_round_trip_check.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;

constexpr double Inf = std::numeric_limits<double>::infinity();

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TInputReading ReadBytes(const std::string& bytes)
{
    TScratchFolder::WriteFile(InputFileName, bytes);
    return ReadInputFile(InputFileName);
}

// ------------------------------------------------ what the reading records

TEST(InputModelTest, RestsOfLinesAndNames)
{
    TScratchFolder folder;
    const TInputReading reading =
        ReadBytes("Warehouse\n20 grid\n0.02\t scale\n3\n0 0 15   north-west corner\n19 0 15 east \n1 2\n3\n");
    ASSERT_FALSE(reading.Failure);
    const TInput& input = reading.Input;
    EXPECT_EQ(input.Title, "Warehouse");
    EXPECT_EQ(input.GridSizeRest.Text, " grid");
    EXPECT_EQ(input.ErrorScaleRest.Text, "\t scale");
    EXPECT_EQ(input.RefCountRest.Text, "");
    ASSERT_EQ(input.Points.size(), 3u);
    EXPECT_EQ(input.Points[0].Rest.Text, "   north-west corner");
    EXPECT_EQ(PointName(input.Points[0]), "north-west corner");
    EXPECT_EQ(PointName(input.Points[1]), "east");
    // A short line takes z from the next line; the rest is that line's.
    EXPECT_EQ(input.Points[2].Tokens[2].Line, 8);
    EXPECT_EQ(input.Points[2].Rest.Text, "");
    EXPECT_EQ(input.LineEnd, TLineEnd::Lf);
    EXPECT_EQ(reading.Stored, 3 + 9);
    EXPECT_EQ(reading.FailedValue, -1);
}

TEST(InputModelTest, LineEndOfTheFirstLine)
{
    TScratchFolder folder;
    EXPECT_EQ(ReadBytes("t\r\n1\n1\n0\n").Input.LineEnd, TLineEnd::CrLf);
    EXPECT_EQ(ReadBytes("t\n1\r\n1\r\n0\r\n").Input.LineEnd, TLineEnd::Lf);
    EXPECT_EQ(ReadBytes("t").Input.LineEnd, TLineEnd::CrLf);
    EXPECT_EQ(ReadBytes("t\r").Input.LineEnd, TLineEnd::CrLf);
}

struct TTailCase {
    const char* Name;
    std::string Bytes;
    std::string Tail;
    std::vector<int> UnreadPointLines;
};

const TTailCase TailCases[] = {
    {"nothing after the points", "t\n2\n0.5\n1\n1 2 3\n", "", {}},
    {"a point line beyond the count", "t\n2\n0.5\n1\n1 2 3\n4 5 6\n", "4 5 6\n", {6}},
    {"notes, spare anchors with names, a commented one",
     "t\n2\n0.5\n1\n1 2 3\nnotes\n4 5 6 spare\n# 7 8 9\n1e3 -2 .5\r\n", "notes\n4 5 6 spare\n# 7 8 9\n1e3 -2 .5\r\n",
     {7, 9}},
    {"two numbers are no point", "t\n2\n0.5\n1\n1 2 3\n4 5\n", "4 5\n", {}},
    {"a count of 0 leaves every point line after line 4", "t\n2\n0.5\n0\n1 2 3\n", "1 2 3\n", {5}},
    {"a last line without its line end", "t\n2\n0.5\n0\n1 2 3", "1 2 3", {5}},
    {"nothing after a Ctrl-Z", "t\n2\n0.5\n0\n1 2 3\n\x1a" "4 5 6\n", "1 2 3\n", {5}},
    {"a short point line ends further down", "t\n2\n0.5\n1\n1 2\n3 4 5\n6 7 8\n", "6 7 8\n", {7}},
};

TEST(InputModelTest, TailAndThePointsBeyondTheCount)
{
    TScratchFolder folder;
    for (const TTailCase& c : TailCases) {
        SCOPED_TRACE(c.Name);
        const TInputReading reading = ReadBytes(c.Bytes);
        ASSERT_FALSE(reading.Failure);
        EXPECT_EQ(reading.Input.Tail, c.Tail);
        EXPECT_FALSE(reading.Input.TailCut);
        EXPECT_EQ(reading.Input.UnreadPointLines, c.UnreadPointLines);
    }
}

// The tail is read only so far: a gigabyte (sparse) after the points costs
// a run no more than the limit.
TEST(InputModelTest, LongTailIsCut)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile(InputFileName, "t\n2\n0.5\n0\n1 2 3\n");
    ASSERT_EQ(::truncate(InputFileName, off_t{1} << 30), 0);
    const TInputReading reading = ReadInputFile(InputFileName);
    ASSERT_FALSE(reading.Failure);
    EXPECT_TRUE(reading.Input.TailCut);
    EXPECT_EQ(reading.Input.Tail.size(), TInput::TailLimit);
    EXPECT_EQ(reading.Input.UnreadPointLines, std::vector<int>{5});
}

struct TStopCase {
    const char* Name;
    std::string Bytes;
    int Stored;
    int FailedValue;
};

// Where a failed reading stopped, in the order of InputValues.
const TStopCase StopCases[] = {
    {"an invalid grid size", "t\n2.5\n0.5\n", 1, 0},
    {"an invalid error scale", "t\n2\n0,5\n1\n", 2, 1},
    {"a grid above the limit", "t\n101\n0.5\n", 1, 0},
    {"a count above the limit", "t\n2\n0.5\n51\n", 3, 2},
    {"an overflowing error scale is not stored", "t\n2\n1e400\n1\n", 1, 1},
    {"an overflowing y", "t\n2\n0.5\n2\n1 2 3\n4 -1e400 6\n", 3 + 3 + 1, 3 + 3 + 1},
    {"the first of two invalid coordinates, the line stored whole", "t\n2\n0.5\n1\n1 x y\n", 3 + 3, 3 + 1},
};

TEST(InputModelTest, WhereAFailedReadingStopped)
{
    TScratchFolder folder;
    for (const TStopCase& c : StopCases) {
        SCOPED_TRACE(c.Name);
        const TInputReading reading = ReadBytes(c.Bytes);
        EXPECT_TRUE(reading.Failure);
        EXPECT_TRUE(reading.Opened);
        EXPECT_EQ(reading.Stored, c.Stored);
        EXPECT_EQ(reading.FailedValue, c.FailedValue);
    }
    fs::remove(InputFileName);
    const TInputReading missing = ReadInputFile(InputFileName);
    EXPECT_TRUE(missing.Failure);
    EXPECT_FALSE(missing.Opened);
    EXPECT_EQ(missing.Stored, 0);
}

TEST(InputModelTest, NamesAsRests)
{
    TInputPoint point;
    point.Rest = RestNaming("  north wall ");
    EXPECT_EQ(point.Rest.Text, "   north wall");
    EXPECT_EQ(PointName(point), "north wall");
    EXPECT_EQ(RestNaming("").Text, "");
    EXPECT_EQ(RestNaming(" \t ").Text, "");
    // A name stays on its line.
    point.Rest = RestNaming("two\nlines\r\x1a");
    EXPECT_EQ(PointName(point), "two lines");
}

// ------------------------------------------------------------ number texts

// What a run stores for `text`, or nullopt when it does not read.
std::optional<double> RunReads(const std::string& text)
{
    const std::optional<TExtendedReal> real = ConvertReal(text);
    if (!real)
        return std::nullopt;
    try {
        return StoredDouble(*real);
    } catch (const TArithmeticError&) {
        return std::nullopt;
    }
}

TEST(InputNumberTextTest, TextsPeopleWrite)
{
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {0.02, "0.02"}, {10, "10"}, {-0.5, "-0.5"}, {0.0, "0"}, {-0.0, "-0"}, {Inf, "1e9999"}, {-Inf, "-1e9999"},
        {0.1, "0.1"}, {1e-5, "0.00001"}, {1e-7, "1e-7"}, {1e16, "1e16"}, {123.456, "123.456"},
        {DBL_TRUE_MIN, "5e-324"}, {DBL_MAX, "1.7976931348623157e308"}, {DBL_MIN, "2.2250738585072014e-308"},
        {99.9999, "99.9999"}, {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(InputNumberText(c.Value), c.Text);
    }
    EXPECT_EQ(InputNumberText(std::numeric_limits<double>::quiet_NaN()), "");
}

// The significant digits of a text: "0.0250" and "2.5e-2" have 2.
int SignificantDigits(const std::string& text)
{
    std::string digits;
    for (char c : text.substr(0, text.find('e')))
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return int(digits.size());
}

// Texts of one significant digit fewer, near the value, in both forms: none
// may read back as the value, or the text was not the shortest.
bool AShorterTextReadsBack(double value, int digits)
{
    if (digits <= 1)
        return false;
    char text[64];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 2);
    const std::string rounded(text, end.ptr);
    const long long mantissa = std::stoll(rounded.substr(0, 1) + (digits > 2 ? rounded.substr(2, digits - 2) : ""));
    const int exponent = std::stoi(rounded.substr(rounded.find('e') + 1)) - (digits - 2);
    for (long long m = mantissa - 3; m <= mantissa + 3; ++m) {
        if (m <= 0)
            continue;
        const std::string scaled = std::to_string(m) + "e" + std::to_string(exponent);
        if (const std::optional<double> read = RunReads(scaled); read && SameBits(*read, value))
            return true;
    }
    return false;
}

std::vector<double> AwkwardDoubles(std::mt19937_64& random, int count)
{
    std::vector<double> values = {0.0, -0.0, Inf, -Inf, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN,
                                  std::nextafter(DBL_MIN, 0.0), std::nextafter(DBL_MAX, 0.0), 1e23, 5e-324};
    for (int e = -1074; e <= 1023; e += 7)
        for (double v = std::nextafter(std::ldexp(1.0, e), 0.0), n = 0; n < 3; ++n, v = std::nextafter(v, Inf))
            values.push_back(v);
    for (int i = 0; i < count; ++i) {
        const std::uint64_t bits = random();
        switch (i % 4) {
        case 0: values.push_back(std::bit_cast<double>(bits)); break;                           // anything
        case 1: values.push_back(std::bit_cast<double>(bits & 0x800FFFFFFFFFFFFFull)); break;  // subnormal
        case 2:  // huge
            values.push_back(std::bit_cast<double>((bits & 0x800FFFFFFFFFFFFFull) | std::uint64_t(2046 - i % 40) << 52));
            break;
        default:  // grid units with a few decimals, and their neighbours
            values.push_back(std::nextafter(double(bits % 200000) / 1000 - 50, (bits >> 40) % 2 ? Inf : -Inf));
        }
    }
    std::erase_if(values, [](double v) { return std::isnan(v); });
    return values;
}

// Every double but NaN has a text the reader gives back bit for bit, no
// longer than a token may be, and none with fewer digits reads back.
TEST(InputNumberTextTest, EveryDoubleReadsBackFromItsShortestText)
{
    std::mt19937_64 random(15);
    for (double value : AwkwardDoubles(random, 40000)) {
        const std::string text = InputNumberText(value);
        ASSERT_FALSE(text.empty()) << std::hexfloat << value;
        ASSERT_LE(text.size(), std::size_t(RealTokenLimit)) << text;
        const std::optional<double> read = RunReads(text);
        ASSERT_TRUE(read && SameBits(*read, value)) << text << " for " << std::hexfloat << value;
        if (std::isfinite(value) && value != 0) {
            ASSERT_FALSE(AShorterTextReadsBack(std::fabs(value), SignificantDigits(text))) << text;
        }
    }
}

// The reader is not correctly rounded: the correctly rounded shortest text
// of some doubles reads as a neighbour (about 70 in a million values from 0 to
// 1000), and some read back from a text shorter than that.
TEST(InputNumberTextTest, WhereTheReaderIsNotCorrectlyRounded)
{
    const struct {
        double Value;
        const char* CorrectlyRounded;
        const char* Ours;
    } cases[] = {
        {0x1.fc2a73b051137p+8, "508.1658277700366", "508.16582777003663"},
        {0x1.9e3a4f5d77be5p-1, "0.809038620147359", "0.8090386201473591"},
        {0x1.e85d8866bb47p+8, "488.36536256859017", "488.3653625685902"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ours);
        char text[64];
        EXPECT_EQ(std::string(text, std::to_chars(text, text + sizeof text, c.Value).ptr), c.CorrectlyRounded);
        EXPECT_EQ(InputNumberText(c.Value), c.Ours);
        EXPECT_TRUE(SameBits(*RunReads(c.Ours), c.Value));
    }
    EXPECT_FALSE(SameBits(*RunReads("508.1658277700366"), 0x1.fc2a73b051137p+8));
}

// ------------------------------------------------------------------ writing

// A random input that must read back as itself: random titles, rests and
// tails of every byte a line may hold, random line ends, awkward doubles.
TInput RandomInput(std::mt19937_64& random, const std::vector<double>& doubles)
{
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    TInput input;
    input.LineEnd = pick(2) ? TLineEnd::Lf : TLineEnd::CrLf;
    auto text = [&](std::size_t most, bool blankFirst) {
        std::string bytes;
        const std::size_t length = pick(most + 1);
        for (std::size_t b = 0; b < length; ++b) {
            char c = char(pick(256));
            if (c == '\n' || c == char(EndOfFileMark))
                c = ' ';
            bytes.push_back(c);
        }
        // A CR before an LF would join it; before a CR LF it stays.
        if (input.LineEnd == TLineEnd::Lf && !bytes.empty() && bytes.back() == '\r')
            bytes.back() = 'r';
        if (blankFirst && !bytes.empty() && static_cast<unsigned char>(bytes.front()) > ' ')
            bytes.front() = "\t \x01 "[pick(4)];
        return bytes;
    };
    auto value = [&] { return doubles[pick(doubles.size())]; };
    input.Title = text(60, false);
    input.GridSize = std::int32_t(random()) % 120 - 20 + (pick(5) == 0 ? -2000000000 : 0);
    if (input.GridSize > MaxGridSize)
        input.GridSize = MaxGridSize;
    input.ErrorScale = value();
    input.RefCount = std::int32_t(pick(MaxRefPoints + 1));
    input.GridSizeRest.Text = text(10, true);
    input.ErrorScaleRest.Text = text(10, true);
    input.RefCountRest.Text = text(10, true);
    for (int p = 0; p < input.RefCount; ++p) {
        TInputPoint point;
        point.Pos = {value(), value(), value()};
        point.Rest = pick(2) ? RestNaming(text(20, false)) : TInputLineRest{text(20, true), false};
        input.Points.push_back(point);
    }
    if (pick(3) == 0)
        input.Tail = "notes\n1 2 3 spare\n" + text(30, false);
    return input;
}

// Whole random inputs, written and read back: the same input, bit for bit,
// and the same run.
TEST(InputWriterTest, RandomInputsReadBackAsThemselves)
{
    TScratchFolder folder;
    std::mt19937_64 random(2026);
    const std::vector<double> doubles = AwkwardDoubles(random, 4000);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const TInput input = RandomInput(random, doubles);
        const TOutcome<void> written = WriteInputFile(InputFileName, input);
        ASSERT_TRUE(written) << written.Why();
        const TInputReading back = ReadInputFile(InputFileName);
        ASSERT_FALSE(back.Failure);
        ASSERT_EQ(RoundTripDifference(input, back.Input), "") << FileText(InputFileName);
        // The same file once more from what was read.
        const std::string bytes = FileText(InputFileName);
        ASSERT_TRUE(WriteInputFile(InputFileName, back.Input));
        ASSERT_EQ(FileText(InputFileName), bytes);
    }
}

TEST(InputWriterTest, KeepsTheFilesLineEndsAndLayout)
{
    TScratchFolder folder;
    const std::string original = "Warehouse\r\n20 grid\r\n0.02\r\n2\r\n0 0 15   north-west corner\r\n19.5 0 4\r\nnotes\r\n";
    TScratchFolder::WriteFile(InputFileName, original);
    TInput input = ReadInputFile(InputFileName).Input;
    ASSERT_TRUE(WriteInputFile(InputFileName, input));
    EXPECT_EQ(FileText(InputFileName), original);

    // A planner moves an anchor and names another: the rest stays as it was.
    input.Points[0].Pos = {0.1, 0, 15};
    input.Points[1].Rest = RestNaming("north-east");
    input.LineEnd = TLineEnd::Lf;
    ASSERT_TRUE(WriteInputFile(InputFileName, input));
    EXPECT_EQ(FileText(InputFileName),
              "Warehouse\n20 grid\n0.02\n2\n0.1 0 15   north-west corner\n19.5 0 4   north-east\nnotes\r\n");
}

// Each number keeps the text it was read from while its value stands; one
// that changed, or a count raised, is written anew.
TEST(InputWriterTest, NumbersKeepTheTextTheyWereReadFrom)
{
    TScratchFolder folder;
    const std::string original = "Hall\n$15\n2e-2   scale\n0x2\n80.000 +40 016   a\n8e1 1.4e1 .5\n";
    TScratchFolder::WriteFile(InputFileName, original);
    TInput input = ReadInputFile(InputFileName).Input;
    ASSERT_EQ(input.GridSize, 21);
    ASSERT_TRUE(WriteInputFile(InputFileName, input));
    EXPECT_EQ(FileText(InputFileName), original);

    input.Points[1].Pos[2] = 0.25;
    input.GridSize = 30;
    TInputPoint added;
    added.Pos = {1, 2, 3};
    input.Points.push_back(added);
    input.RefCount = 3;
    ASSERT_TRUE(WriteInputFile(InputFileName, input));
    EXPECT_EQ(FileText(InputFileName), "Hall\n30\n2e-2   scale\n3\n80.000 +40 016   a\n8e1 1.4e1 0.25\n1 2 3\n");
}

TEST(InputWriterTest, RefusesWhatWouldNotReadBack)
{
    TScratchFolder folder;
    const TInput good = ReadBytes("t\n2\n0.5\n1\n1 2 3 name\n").Input;
    const struct {
        const char* Name;
        void (*Spoil)(TInput&);
        const char* Why;
    } cases[] = {
        {"a line end in the title", [](TInput& in) { in.Title = "a\nb"; }, "the title holds a line end"},
        {"a byte 26 in a rest", [](TInput& in) { in.Points[0].Rest.Text = " a\x1a"; }, "holds a byte 26"},
        {"a rest that would join its number", [](TInput& in) { in.GridSizeRest.Text = "5"; },
         "the text after the grid size does not begin with a blank"},
        {"a CR before an LF line end", [](TInput& in) { in.ErrorScaleRest.Text = " x\r"; },
         "ends in a CR, which would join the LF after it"},
        {"a title cut when read", [](TInput& in) { in.TitleCut = true; }, "the title is longer than"},
        {"a tail cut when read", [](TInput& in) { in.TailCut = true; }, "what follows the points is longer than"},
        {"a NaN coordinate", [](TInput& in) { in.Points[0].Pos[1] = std::nan(""); },
         "the y of point 1 is not a number (NaN)"},
        {"a NaN error scale", [](TInput& in) { in.ErrorScale = std::nan(""); }, "the error scale is not a number"},
        {"fewer points than the count", [](TInput& in) { in.RefCount = 2; },
         "the reference point count is 2 but 1 points are given"},
        {"a grid above the limit", [](TInput& in) { in.GridSize = 101; }, "grid size 101 is above the limit of 100"},
        {"a count above the limit", [](TInput& in) { in.RefCount = 51; }, "above the limit of 50"},
    };
    TScratchFolder::WriteFile(InputFileName, "the old file\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TInput input = good;
        c.Spoil(input);
        const TOutcome<void> written = WriteInputFile(InputFileName, input);
        ASSERT_FALSE(written);
        EXPECT_NE(written.Why().find(c.Why), std::string::npos) << written.Why();
        EXPECT_EQ(FileText(InputFileName), "the old file\n");
    }
    EXPECT_EQ(FolderEntries(), std::set<std::string>{InputFileName});
}

// A write that fails half-way (here the file size limit, which binds root
// too) leaves the old file whole and no temporary file behind.
TEST(InputWriterTest, AFailedWriteLeavesTheOldFileWhole)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile(InputFileName, "the old file\n");
    TInput input;
    input.Tail = std::string(60000, 'x');
    rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const TOutcome<void> written = WriteInputFile(InputFileName, input);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_FALSE(written);
    EXPECT_NE(written.Why().find("cannot write"), std::string::npos) << written.Why();
    EXPECT_EQ(FileText(InputFileName), "the old file\n");
    EXPECT_EQ(FolderEntries(), std::set<std::string>{InputFileName});
}

// A name as long as the file system allows takes the input: the temporary
// file beside it, named after it, must not outgrow it.
TEST(InputWriterTest, ANameOfTheLongestLengthIsWritten)
{
    TScratchFolder folder;
    const std::string name(255, 'n');
    ASSERT_TRUE(WriteInputFile(name, ReadBytes("t\n2\n0.5\n0\n").Input));
    EXPECT_EQ(FileText(name), "t\n2\n0.5\n0\n");
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{InputFileName, name}));
}

TEST(InputWriterTest, KeepsPermissionsAndWritesThroughALink)
{
    TScratchFolder folder;
    const TInput input = ReadBytes("t\n2\n0.5\n0\n").Input;

    // An existing file keeps its permission bits.
    ASSERT_EQ(::chmod(InputFileName, 0640), 0);
    ASSERT_TRUE(WriteInputFile(InputFileName, input));
    struct stat info;
    ASSERT_EQ(::stat(InputFileName, &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A new file gets what the umask leaves of 0666, as any new file.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteInputFile("New.txt", input));
    ::umask(mask);
    ASSERT_EQ(::stat("New.txt", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);

    // A link named Input.txt stays a link; the file it names gets the input.
    fs::create_directory("shared");
    TScratchFolder::WriteFile("shared/layout.txt", "old\n");
    fs::remove(InputFileName);
    fs::create_symlink("shared/layout.txt", InputFileName);
    ASSERT_TRUE(WriteInputFile(InputFileName, input));
    EXPECT_TRUE(fs::is_symlink(InputFileName));
    EXPECT_EQ(FileText("shared/layout.txt"), "t\n2\n0.5\n0\n");
    EXPECT_EQ(FolderEntries("shared"), std::set<std::string>{"layout.txt"});

    // A link that leads in a circle is refused.
    fs::create_symlink("loop-b", "loop-a");
    fs::create_symlink("loop-a", "loop-b");
    const TOutcome<void> circle = WriteInputFile("loop-a", input);
    ASSERT_FALSE(circle);
    EXPECT_NE(circle.Why().find("circle"), std::string::npos);

    // A folder of that name is no file to replace.
    fs::create_directory("folder.txt");
    EXPECT_FALSE(WriteInputFile("folder.txt", input));
}

}  // namespace

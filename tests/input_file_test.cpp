/*
 * Writes input files into a scratch folder, has ReadInput fill a work state from them and checks
 * which fields changed, to what value and with which error. The state starts out filled with
 * marker values, so a field that was never stored differs from one stored as zero. Tables of cases
 * drive the tests of good input, of the trace and of bad input, and the fixture keeps the state
 * where a test can still inspect it after an exception. The later tests vary the file itself, its
 * kind, its locks or its permissions, and compare I/O error codes and texts.
 */
#include "core/input_file.h"
#include "core/run_error.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Values no reading produces, to tell untouched fields from stored ones.
constexpr std::int32_t UntouchedInteger = -777;
// The fraction .25 is exact in binary, so the marker survives a bit-for-bit comparison.
constexpr double UntouchedReal = -777.25;
const TPoint3 UntouchedPoint = {UntouchedReal, UntouchedReal, UntouchedReal};
constexpr double Inf = std::numeric_limits<double>::infinity();

// Marks the fields that ExpectState looks at. The state is some 24 MB, so it lives on the heap,
// and each reading gets a new one, so that no value from an earlier case can pass for a result.
std::unique_ptr<TWorkState> UntouchedState()
{
    auto state = std::make_unique<TWorkState>();
    state->GridSize = UntouchedInteger;
    state->ErrorScale = UntouchedReal;
    state->RefCount = UntouchedInteger;
    for (TRefPoint& point : state->RefPoints)
        point.Pos = UntouchedPoint;
    return state;
}

// Stricter than ==: 0.0 and -0.0 differ in the sign bit, so a lost sign shows, as with -1e-6000,
// which must read as -0.0.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// What a reading left in the work state: the three parameters and the table
// entries it wrote, in order; every later entry must be untouched.
struct TExpectedState {
    std::int32_t GridSize;
    double ErrorScale;
    // The count as read, which need not be the size of Points: -3 is kept as it stands and reads
    // no point, and 51 is stored before it is refused.
    std::int32_t RefCount;
    // A point the file ran out for is still listed: a count of 4 with only "1 2 3" and "4 5" in
    // the file writes four entries, the second as 4 5 0 and the last two as zeros.
    std::vector<TPoint3> Points;
};

void ExpectState(const TWorkState& state, const TExpectedState& expected)
{
    EXPECT_EQ(state.GridSize, expected.GridSize);
    EXPECT_TRUE(SameBits(state.ErrorScale, expected.ErrorScale))
        << "ErrorScale " << state.ErrorScale << " expected " << expected.ErrorScale;
    EXPECT_EQ(state.RefCount, expected.RefCount);
    // Walks the whole table, not just the expected part, to catch a write past the last expected
    // entry. With two expected points, the entries from index 2 on must still hold the marker.
    for (int s = 0; s < MaxRefPoints; ++s) {
        const TPoint3& want = s < static_cast<int>(expected.Points.size()) ? expected.Points[s] : UntouchedPoint;
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(SameBits(state.RefPoints[s].Pos[c], want[c]))
                << "RefPoints[" << s << "].Pos[" << c << "] is " << state.RefPoints[s].Pos[c] << ", expected "
                << want[c];
    }
}

class InputFileTest : public ::testing::Test {
protected:
    // Reads `bytes` as "Input.txt" into a state of untouched values.
    TWorkState& Read(const std::string& bytes)
    {
        TScratchFolder::WriteFile(InputFileName, bytes);
        // Must be set before ReadInput runs: if that throws, state_ holds what was stored up to
        // then, which the bad input test goes on to check.
        state_ = UntouchedState();
        ReadInput(*state_);
        return *state_;
    }

    // No descriptor of "Input.txt" may stay open after a run: an exclusive
    // lock is only granted when no shared one is left.
    static void ExpectInputClosed()
    {
        // A separate open makes its own open file description, and flock sets descriptions against
        // each other even within one process. A locked descriptor left behind by ReadInput would
        // therefore refuse the lock below.
        int fd = ::open(InputFileName, O_RDONLY);
        if (fd < 0)
            return;  // nothing there to hold open
        // LOCK_NB turns a conflict into a failed check; without it the test would wait for a lock
        // that nobody gives up.
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "Input.txt is still held open";
        ::close(fd);
    }

    TScratchFolder folder_;
    std::unique_ptr<TWorkState> state_;
};

// ------------------------------------------------------------- good input

struct TGoodCase {
    const char* Name;
    std::string Bytes;
    // Values missing because the input ended are stored as 0, so they are listed as 0 here and not
    // left as markers.
    TExpectedState Expected;
};

// A real takes at most 64 characters, an integer 32. The 70-character coordinate is 63 zeros and
// 1234567: its first 64 characters give 1, the remaining 234567 becomes y, 8 becomes z and 9 goes
// with the line. In the 40-character grid size the first 32 characters give 12 and the rest is
// skipped. In the literals, the s suffix keeps the bytes after a zero byte, and \x1a is closed
// before a digit because the hex escape would swallow it.
const TGoodCase GoodCases[] = {
    {"the example input",
     "axismap example\n100\n0.02\n5\n0 0 0\n100 0 10\n0 100 20\n100 100 30\n50 50 100\n",
     {100, 0.02, 5, {{0, 0, 0}, {100, 0, 10}, {0, 100, 20}, {100, 100, 30}, {50, 50, 100}}}},
    {"a word after the grid size",
     "title\n20 points\n0.02\n3\n1 2 3\n4 5 6\n7 8 9\n",
     {20, 0.02, 3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}},
    {"CR LF line ends",
     "title\r\n20\r\n0.5\r\n2\r\n1 2 3\r\n4 5 6\r\n",
     {20, 0.5, 2, {{1, 2, 3}, {4, 5, 6}}}},
    {"a first line that looks like numbers",
     "1 2 3\n10\n0.5\n1\n7 8 9\n",
     {10, 0.5, 1, {{7, 8, 9}}}},
    {"a first line of bytes of every kind",
     "\x00\x01\r\t\xff 99 $$ \r 1e400\n10\n0.5\n1\n7 8 9\n"s,
     {10, 0.5, 1, {{7, 8, 9}}}},
    {"trailing comments on every line",
     "title\n10 grid points\n1e-2 scale; 0,02 ignored\n2 points 2.5\n1 2 3 first 1e400\n.5 -4 6e1 second\n",
     {10, 0.01, 2, {{1, 2, 3}, {0.5, -4, 60}}}},
    {"empty lines before the numbers; the rest of their line is skipped",
     "title\n\n\n10 11\n\n  \n0.5 0.7\n2\n1\n2 3 4\n5 6\n7 8\n",
     {10, 0.5, 2, {{1, 2, 3}, {5, 6, 7}}}},
    {"hexadecimal integers",
     "title\n$20\n0.5\nx2\n1 2 3\n4 5 6\n",
     {32, 0.5, 2, {{1, 2, 3}, {4, 5, 6}}}},
    {"an empty file", "", {0, 0, 0, {}}},
    {"only a title", "just a title, no line end", {0, 0, 0, {}}},
    {"a file ending early leaves zeros",
     "title\n10\n0.5\n4\n1 2 3\n4 5",
     {10, 0.5, 4, {{1, 2, 3}, {4, 5, 0}, {0, 0, 0}, {0, 0, 0}}}},
    {"Ctrl-Z at the start of line 3",
     "title\n10\n\x1a" "0.5\n2\n1 2 3\n",
     {10, 0, 0, {}}},
    {"Ctrl-Z inside a coordinate line",
     "title\n10\n0.5\n2\n1 2\x1a" "3\n4 5 6\n",
     {10, 0.5, 2, {{1, 2, 0}, {0, 0, 0}}}},
    {"a file with lone CR line ends is one line",
     "title\r10\r0.5\r1\r1 2 3\r",
     {0, 0, 0, {}}},
    {"RefCount 0 reads no coordinate lines",
     "title\n10\n0.5\n0\n1 2 3\n",
     {10, 0.5, 0, {}}},
    {"a negative RefCount reads no coordinate lines",
     "title\n10\n0.5\n-3\n1 2 3\n",
     {10, 0.5, -3, {}}},
    {"grid size zero and negative values",
     "title\n0\n-0.5\n1\n-1 -2 -3\n",
     {0, -0.5, 1, {{-1, -2, -3}}}},
    {"the largest grid and table",
     "title\n100\n0.5\n50\n" + [] {
         // This lambda and the one below must build the same 50 points. Each x is the row's own
         // index, so a skipped, repeated or shifted row shows.
         std::string lines;
         for (int s = 0; s < 50; ++s)
             lines += std::to_string(s) + " 0 0\n";
         return lines;
     }(),
     {100, 0.5, 50, [] {
          std::vector<TPoint3> points;
          for (int s = 0; s < 50; ++s)
              points.push_back({static_cast<double>(s), 0, 0});
          return points;
      }()}},
    {"lines after the last reference point are never read",
     "title\n10\n0.5\n1\n1 2 3\nnot a number\n$$$\n1e400\n",
     {10, 0.5, 1, {{1, 2, 3}}}},
    {"a 70-character coordinate spills into the next coordinate",
     "title\n10\n0.5\n2\n" + std::string(63, '0') + "1234567 8 9\n4 5 6\n",
     {10, 0.5, 2, {{1, 234567, 8}, {4, 5, 6}}}},
    {"a 40-character grid size: the rest goes with the line",
     "title\n" + std::string(30, '0') + "1234567890\n0.5\n0\n",
     {12, 0.5, 0, {}}},
    {"infinite and vanishing exponents are no error",
     "title\n10\n1e5120\n1\n-1e5120 1e-5120 -1e-6000\n",
     {10, Inf, 1, {{-Inf, 0, -0.0}}}},
};

TEST_F(InputFileTest, ReadsValidInput)
{
    for (const TGoodCase& c : GoodCases) {
        SCOPED_TRACE(c.Name);
        ExpectState(Read(c.Bytes), c.Expected);
        ExpectInputClosed();
    }
}

// The trace notes the title and where each value's token stood, and keeping
// it changes nothing that is read.
struct TTraceCase {
    const char* Name;
    std::string Bytes;
    std::string Title;
    std::vector<TInputToken> Values;  // grid size, error scale, count, then x y z per point
};

const TTraceCase TraceCases[] = {
    {"one value a line", "My room\n20 grid\n0.02\n2\n0 0 0\n1 2 3 tail\n", "My room",
     {{2, "20"}, {3, "0.02"}, {4, "2"}, {5, "0"}, {5, "0"}, {5, "0"}, {6, "1"}, {6, "2"}, {6, "3"}}},
    {"an empty line and a short point line shift what follows",
     "T\r\n5\r\n\r\n0.5\r\n1\r\n1 2\r\n3 4\r\n", "T",
     {{2, "5"}, {4, "0.5"}, {5, "1"}, {6, "1"}, {6, "2"}, {7, "3"}}},
    {"a lone CR belongs to its line", "a\rb\n2\r3\n0.5\n0\n", "a\rb", {{2, "2"}, {3, "0.5"}, {4, "0"}}},
    {"the file ends early", "title\n4\n", "title", {{2, "4"}, {3, ""}, {3, ""}}},
    {"empty file", "", "", {{1, ""}, {1, ""}, {1, ""}}},
    {"a long title is cut", std::string(5000, 't') + "\n1\n1\n0\n", std::string(TInput::TitleLimit, 't'),
     {{2, "1"}, {3, "1"}, {4, "0"}}},
};

TEST_F(InputFileTest, TraceNotesTitleAndTheLineOfEveryToken)
{
    for (const TTraceCase& c : TraceCases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder::WriteFile(InputFileName, c.Bytes);
        auto plain = UntouchedState();
        ReadInput(*plain);
        auto traced = UntouchedState();
        TInputReading reading;
        ReadInput(*traced, &reading);
        // Compares the whole state byte by byte, so a difference in a field that ExpectState does
        // not look at is found too.
        EXPECT_EQ(std::memcmp(plain.get(), traced.get(), sizeof(TWorkState)), 0);

        EXPECT_TRUE(reading.Opened);
        EXPECT_EQ(reading.Input.Title, c.Title);
        // The table has no column for the flag: an expected title of exactly TitleLimit characters
        // marks the case that is cut. A new case whose full title has just that length would need
        // a column of its own.
        EXPECT_EQ(reading.Input.TitleCut, c.Title.size() == TInput::TitleLimit);
        std::vector<TInputToken> values;
        for (const TInputValue& value : InputValues(reading.Input))
            values.push_back(*value.Token);
        // ASSERT, because the loop below indexes both lists by the size of one.
        ASSERT_EQ(values.size(), c.Values.size());
        for (std::size_t v = 0; v < values.size(); ++v) {
            EXPECT_EQ(values[v].Line, c.Values[v].Line) << "value " << v;
            EXPECT_EQ(values[v].Text, c.Values[v].Text) << "value " << v;
        }
    }
}

TEST_F(InputFileTest, ReadsALargeFileOnlyAsFarAsNeeded)
{
    // A megabyte-long title and a gigabyte (sparse) after the last point.
    std::string bytes = std::string(1 << 20, '#') + "\n10\n0.5\n1\n1 2 3\n";
    TScratchFolder::WriteFile(InputFileName, bytes);
    // Lengthens the file without writing: the added part is a hole that reads as zero bytes and
    // takes up next to no disk space.
    ASSERT_EQ(::truncate(InputFileName, off_t{1} << 30), 0);
    state_ = UntouchedState();
    ReadInput(*state_);
    ExpectState(*state_, {10, 0.5, 1, {{1, 2, 3}}});
}

TEST_F(InputFileTest, OtherReadersMayHoldTheFile)
{
    TScratchFolder::WriteFile(InputFileName, "title\n10\n0.5\n0\n");
    int other = ::open(InputFileName, O_RDONLY);
    ASSERT_GE(other, 0);
    // The lock belongs to this descriptor's own open file description, so it meets the reader's
    // lock as one from another process would. Two shared locks agree; a reader asking for an
    // exclusive one would be refused here.
    ASSERT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
    state_ = UntouchedState();
    EXPECT_NO_THROW(ReadInput(*state_));
    EXPECT_EQ(state_->GridSize, 10);
    ::close(other);
}

// ------------------------------------------------------------- bad input

enum class TErrorKind { Io, Arithmetic, Limit };

struct TBadCase {
    const char* Name;
    std::string Bytes;
    // Names the one catch block the error may end in; the checks there fail for an error of
    // another type, even with the right text.
    TErrorKind Kind;
    int Code;  // for I/O errors
    // The bare text of what(), without the full stop that ends the message in the runner's output.
    const char* Message;
    TExpectedState Left;  // what stays in the work state
};

constexpr std::int32_t U = UntouchedInteger;
constexpr double UR = UntouchedReal;

// The states left behind show the order of work. An invalid number is stored as 0 and reported
// once its line is done: "4 x 6" leaves 4 0 6, and the next line is not read. An overflow ends the
// reading at once, before its value is stored, and wins over a waiting invalid number: "1 x -1e400
// 4" leaves 1, 0 and the marker. A limit is checked after storing but before the next value: $96
// is 9 * 16 + 6 = 150, which stays as the grid size while the error scale is untouched.
const TBadCase BadCases[] = {
    {"a real as the grid size", "title\n2.5\n0.02\n1\n1 2 3\n", TErrorKind::Io, 106, "Invalid numeric input",
     {0, UR, U, {}}},
    {"a comma in the error scale", "title\n10\n0,02\n1\n1 2 3\n", TErrorKind::Io, 106, "Invalid numeric input",
     {10, 0, U, {}}},
    {"a word as the reference count", "title\n10\n0.5\nthree\n1 2 3\n", TErrorKind::Io, 106,
     "Invalid numeric input", {10, 0.5, 0, {}}},
    {"an invalid number is reported after its line",
     "title\n10\n0.5\n3\n1 2 3\n4 x 6\n7 8 9\n", TErrorKind::Io, 106, "Invalid numeric input",
     {10, 0.5, 3, {{1, 2, 3}, {4, 0, 6}}}},
    {"a number on a later line than expected may be invalid",
     "title\n10\n\n1e\n2\n", TErrorKind::Io, 106, "Invalid numeric input", {10, 0, U, {}}},
    {"a grid size integer out of range", "title\n2147483648\n0.5\n0\n", TErrorKind::Io, 106,
     "Invalid numeric input", {0, UR, U, {}}},
    {"an error scale beyond a double", "title\n10\n1e400\n1\n1 2 3\n", TErrorKind::Arithmetic, 0,
     "Floating point overflow", {10, UR, U, {}}},
    {"a coordinate beyond a double, even after an invalid one",
     "title\n10\n0.5\n2\n1 x -1e400 4\n5 6 7\n", TErrorKind::Arithmetic, 0, "Floating point overflow",
     {10, 0.5, 2, {{1, 0, UR}}}},
    {"a grid size above the limit", "title\n101\n0.5\n1\n1 2 3\n", TErrorKind::Limit, 0,
     "Grid size 101 is above the limit of 100", {101, UR, U, {}}},
    {"a hexadecimal grid size above the limit", "title\n$96\n0.5\n1\n1 2 3\n", TErrorKind::Limit, 0,
     "Grid size 150 is above the limit of 100", {150, UR, U, {}}},
    {"a reference count above the limit", "title\n10\n0.5\n51\n1 2 3\n", TErrorKind::Limit, 0,
     "Reference point count 51 is above the limit of 50", {10, 0.5, 51, {}}},
    {"the largest reference count", "title\n10\n0.5\n2147483647\n1 2 3\n", TErrorKind::Limit, 0,
     "Reference point count 2147483647 is above the limit of 50", {10, 0.5, 2147483647, {}}},
};

TEST_F(InputFileTest, BadInputEndsTheRunWithItsErrorAndKeepsWhatWasRead)
{
    for (const TBadCase& c : BadCases) {
        SCOPED_TRACE(c.Name);
        try {
            Read(c.Bytes);
            // Records the failure without leaving the loop, so the state is still compared and the
            // later cases still run.
            ADD_FAILURE() << "no error";
        } catch (const TIoError& error) {
            EXPECT_EQ(c.Kind, TErrorKind::Io);
            EXPECT_EQ(error.Code(), c.Code);
            EXPECT_STREQ(error.what(), c.Message);
        } catch (const TArithmeticError& error) {
            EXPECT_EQ(c.Kind, TErrorKind::Arithmetic);
            EXPECT_STREQ(error.what(), c.Message);
        } catch (const TLimitError& error) {
            EXPECT_EQ(c.Kind, TErrorKind::Limit);
            EXPECT_STREQ(error.what(), c.Message);
        }
        ExpectState(*state_, c.Left);
        ExpectInputClosed();
    }
}

// ---------------------------------------------------- the file itself

// Runs ReadInput and returns the I/O error code it failed with.
std::optional<int> IoFailureOfRead(TWorkState& state, std::string& message)
{
    // Other kinds of error are not caught here and end the test as failures. On success `message`
    // keeps its old text, so callers must look at the returned code first.
    try {
        ReadInput(state);
    } catch (const TIoError& error) {
        message = error.what();
        return error.Code();
    }
    return std::nullopt;
}

TEST_F(InputFileTest, MissingFile)
{
    auto state = UntouchedState();
    std::string message;
    EXPECT_EQ(IoFailureOfRead(*state, message), 2);
    EXPECT_EQ(message, "File not found");
    // Markers everywhere: a failed open must come before anything is stored, even zeros.
    ExpectState(*state, {U, UR, U, {}});
}

// Only a regular file is read: a folder, a FIFO without a writer (which would
// block the open) or an endless device (which would never end) is refused.
TEST_F(InputFileTest, InputThatIsNoRegularFileIsRefused)
{
    // Each maker returns 0 on success, as the system calls do. The device is reached through a
    // link, which open follows, so the reader meets the device itself.
    const std::vector<std::pair<const char*, std::function<int()>>> cases = {
        {"folder", [] { return ::mkdir(InputFileName, 0755); }},
        {"fifo", [] { return ::mkfifo(InputFileName, 0644); }},
        {"endless device", [] { return ::symlink("/dev/zero", InputFileName); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // Clears away the entry of the case before, as none of the makers replaces an existing
        // one. It removes an empty folder, a FIFO or the link but not its target, and does nothing
        // in the first round.
        std::filesystem::remove(InputFileName);
        ASSERT_EQ(make(), 0);
        auto state = UntouchedState();
        std::string message;
        EXPECT_EQ(IoFailureOfRead(*state, message), 5);
        EXPECT_EQ(message, "File access denied");
    }
}

TEST_F(InputFileTest, FileHeldByAWriter)
{
    // A writer's exclusive lock, on its own open file description.
    TScratchFolder::WriteFile(InputFileName, "title\n10\n0.5\n0\n");
    int writer = ::open(InputFileName, O_RDWR);
    ASSERT_GE(writer, 0);
    // Nonblocking, so that a lock held by someone else fails the test at once. It stays in force
    // until `writer` is closed, and the reading in between must give up, not wait.
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    auto state = UntouchedState();
    std::string message;
    EXPECT_EQ(IoFailureOfRead(*state, message), 32);
    EXPECT_EQ(message, "I/O error 32");
    // The lock is refused before any value is stored.
    ExpectState(*state, {U, UR, U, {}});
    ::close(writer);

    // Once the writer is gone the same file reads normally.
    EXPECT_EQ(IoFailureOfRead(*state, message), std::nullopt);
    EXPECT_EQ(state->GridSize, 10);
}

// Runs `work` as a user whom file permissions bind and returns what it
// returned. Root passes every permission check, so as root `work` runs in a
// copy of the test that gives root up for the user nobody.
std::string AsOrdinaryUser(const std::function<std::string()>& work)
{
    // An ordinary user is bound by permissions already, so no copy is needed.
    if (::geteuid() != 0)
        return work();
    // nobody must be able to reach the working folder, only not the file.
    if (::chmod(".", 0711) != 0)
        return "cannot open the working folder to nobody";
    // Looked up before the child starts. A system without that entry gets the numeric ids instead.
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
    // A child is needed because giving up root with setuid cannot be undone, and the tests that
    // follow still need their rights.
    const std::optional<std::string> said = TextFromChild([&] {
        // The order matters: once setuid has succeeded, the process may no longer change its
        // groups. Dropping the supplementary groups first keeps root's memberships from granting
        // access. The chain stops at the first failure, so errno belongs to that call.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            return "cannot become nobody: " + std::string(std::strerror(errno));
        return work();
    });
    // Like the other failure texts here, this one equals no result a caller expects, so a broken
    // setup fails the comparison instead of passing unnoticed.
    return said.value_or("the copy of the test as nobody did not finish");
}

TEST_F(InputFileTest, UnreadableFile)
{
    // Packs the outcome into one string, since text is what comes back from the child: code 5 with
    // its message becomes "5 File access denied", and a reading without an I/O error becomes
    // "read".
    const auto readAndTell = [] {
        auto state = UntouchedState();
        std::string message;
        const std::optional<int> code = IoFailureOfRead(*state, message);
        return code ? std::to_string(*code) + " " + message : "read";
    };
    TScratchFolder::WriteFile(InputFileName, "title\n10\n0.5\n0\n");
    // The same reader reads the file while it may.
    ASSERT_EQ(::chmod(InputFileName, 0644), 0);
    // The control run: it shows that this user can reach the file and read it, so the refusal
    // below can only come from the changed mode.
    EXPECT_EQ(AsOrdinaryUser(readAndTell), "read");
    // Mode 0 takes the right to read from the owner too, so the test also holds when it is not run
    // as root.
    ASSERT_EQ(::chmod(InputFileName, 0), 0);
    EXPECT_EQ(AsOrdinaryUser(readAndTell), "5 File access denied");
}

}  // namespace

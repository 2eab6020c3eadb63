// Large, strange and extreme input files, run end to end through the runner.
// Most cases are checked against a plain input that must mean the same: both
// runs must end alike and write the same files byte for byte. The sweep over
// every byte value runs the runner's steps in this process, and a sample of
// it through the runner, which must end each sample alike.
#include "app/run_report.h"
#include "core/run_error.h"
#include "output/pixel_surface.h"
#include "support/files.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"
#include "support/silent_status.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// A generous bound on the runner's peak memory: its work state is 24 MB and
// nothing it reads may make it grow with the size of the input.
constexpr long MemoryBoundKb = 200 * 1024;
// Far below the gigabyte and megabyte files used here, far above what the
// runner and its libraries read to start.
constexpr long long ReadBound = 16 << 20;

// Warnings and the line saying where a run failed tell the user about the
// input as written, so they differ between a hostile input and its plain
// form; what must agree is the exit status, the files and the message.
struct TRunOutcome {
    int ExitCode = -1;
    std::string Message;  // the last line of standard error
    std::map<std::string, std::string> Files;  // every file but Input.txt
    bool operator==(const TRunOutcome&) const = default;
};

// Shows the difference briefly: file contents can be large.
std::ostream& operator<<(std::ostream& out, const TRunOutcome& outcome)
{
    out << "exit " << outcome.ExitCode << ", message \"" << outcome.Message << "\", files:";
    for (const auto& [name, bytes] : outcome.Files)
        out << " " << name << " (" << bytes.size() << " bytes)";
    return out;
}

// Runs the runner on `bytes` as Input.txt in a fresh folder; `prepare` may
// change the folder first. Every run must end by itself within the memory
// bound.
TRunOutcome RunOn(const std::string& bytes, const std::function<void()>& prepare = {},
                  TRunnerResult* details = nullptr)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", bytes);
    if (prepare)
        prepare();
    TRunnerResult run = RunRunner({"--quiet"});
    EXPECT_EQ(run.Signal, 0) << run.Stderr;
    EXPECT_LT(run.MaxRssKb, MemoryBoundKb);
    TRunOutcome outcome{run.ExitCode, LastLine(run.Stderr), WrittenFiles()};
    if (details != nullptr)
        *details = run;
    return outcome;
}

// The work state of the runs in this process, each time as the runner
// starts with it. Everything but the grid is put back: a run computes every
// cell it then reads, and clearing 24 MB a run would cost more than the run.
TWorkState& StartedState()
{
    static_assert(std::is_trivially_copyable_v<TWorkState> && std::is_standard_layout_v<TWorkState>);
    static const auto start = std::make_unique<TWorkState>();
    static const auto state = std::make_unique<TWorkState>();
    constexpr std::size_t gridBegin = offsetof(TWorkState, ErrorGrid);
    constexpr std::size_t gridEnd = gridBegin + sizeof TWorkState::ErrorGrid;
    auto* to = reinterpret_cast<unsigned char*>(state.get());
    const auto* from = reinterpret_cast<const unsigned char*>(start.get());
    std::memcpy(to, from, gridBegin);
    std::memcpy(to + gridEnd, from + gridEnd, sizeof(TWorkState) - gridEnd);
    return *state;
}

// What `axismap-run --quiet` does with `bytes` as Input.txt, done in this
// process: the same steps on a work state as the runner starts with, and the
// same ending: exit status, last line of standard error, files left.
TRunOutcome RunInProcess(const std::string& bytes)
{
    TScratchFolder folder;
    TScratchFolder::WriteFile("Input.txt", bytes);
    TSilentStatus status;
    TDiscardingSurface picture;
    TRunReport report;
    try {
        RunAndReport(StartedState(), status, picture, {.PictureShown = false}, report);
    } catch (const std::exception& error) {
        const std::string message =
            report.FailureMessage.empty() ? WithFullStop(error.what()) : report.FailureMessage;
        return {1, message + "\n", WrittenFiles()};
    }
    return {0, "", WrittenFiles()};
}

using TRunWay = TRunOutcome (*)(const std::string&);

TRunOutcome RunThroughRunner(const std::string& bytes) { return RunOn(bytes); }

// Plain inputs recur across cases; each is run once each way.
const TRunOutcome& PlainOutcome(const std::string& bytes, TRunWay run = RunThroughRunner)
{
    static std::map<std::pair<TRunWay, std::string>, TRunOutcome> known;
    auto found = known.find({run, bytes});
    if (found == known.end())
        found = known.emplace(std::pair(run, bytes), run(bytes)).first;
    return found->second;
}

std::string Repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t n = 0; n < times; ++n)
        text += piece;
    return text;
}

constexpr std::size_t Long = 10000;
const std::string Body = "3\n0.5\n3\n1 2 3\n4 5 6\n0 3 1\n";
const std::string Points = "4 5 6\n0 3 1\n";

struct TEquivalentCase {
    const char* Name;
    std::string Hostile;
    std::string Plain;
};

TEST(HostileInputTest, LongLinesAndTokensMeanWhatTheirPlainFormMeans)
{
    const std::vector<TEquivalentCase> cases = {
        {"a megabyte-long title", std::string(1 << 20, '#') + "\n" + Body, "title\n" + Body},
        {"a megabyte-long title of lone CRs and control bytes", Repeated("ab\r\x01\x7f\xff", 1 << 18) + "\n" + Body,
         "title\n" + Body},
        {"10,000 empty lines before the grid size", "title\n" + std::string(Long, '\n') + Body, "title\n" + Body},
        {"a 10,000-character comment after the grid size", "title\n3 " + std::string(Long, 'x') + "\n0.5\n3\n1 2 3\n" + Points,
         "title\n" + Body},
        {"a grid size of 10,000 characters: the first 32 count, the rest goes with the line",
         "title\n" + std::string(31, '0') + "3" + std::string(Long, '7') + "\n0.5\n3\n1 2 3\n" + Points,
         "title\n" + Body},
        {"an error scale of 10,000 characters: the first 64 count",
         "title\n3\n0.5" + std::string(61, '0') + std::string(Long, '9') + "\n3\n1 2 3\n" + Points,
         "title\n" + Body},
        {"a coordinate of 10,000 characters spills into the next two",
         "title\n3\n0.5\n3\n1" + std::string(63, '0') + "2" + std::string(63, '0') + "3" + std::string(Long, '0') +
             " 8\n" + Points,
         "title\n3\n0.5\n3\n1" + std::string(63, '0') + " 2" + std::string(63, '0') + " 3" + std::string(63, '0') +
             "\n" + Points},
        {"a coordinate of 65 characters leaves its last for the next one",
         "title\n3\n0.5\n3\n" + std::string(63, '0') + ".5 7 8\n" + Points,
         "title\n3\n0.5\n3\n0 5 7\n" + Points},
        {"a reference count of 10,000 zeros reads as 0",
         "title\n3\n0.5\n" + std::string(Long, '0') + "2\n1 2 3\n", "title\n3\n0.5\n0\n"},
        {"an invalid token of 10,000 characters", "title\n3\n" + std::string(Long, 'z') + "\n" + Body,
         "title\n3\nz\n"},
        {"separators of 10,000 blanks, tabs and control bytes",
         "title\n3\n0.5\n3\n1" + std::string(Long, ' ') + "2" + std::string(Long, '\t') + "3" +
             Repeated("\x01\x1f\r", Long) + "9\n" + Points,
         "title\n" + Body},
        {"anything after a Ctrl-Z", "title\n" + Body + "\x1a" + "1e400 $$$ \xff\n" + std::string(Long, '9'),
         "title\n" + Body},
    };
    for (const TEquivalentCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RunOn(c.Hostile), PlainOutcome(c.Plain));
    }
}

// What the run reads is its work: a gigabyte (sparse) after the last
// reference point is never read, and a megabyte title is read just once.
TEST(HostileInputTest, ReadsOnlyWhatTheRunNeeds)
{
    const std::string input = "title\n" + Body;
    TRunnerResult run;
    TRunOutcome withTail = RunOn(input, [] { ASSERT_EQ(::truncate("Input.txt", off_t{1} << 30), 0); }, &run);
    EXPECT_EQ(withTail, PlainOutcome(input));
    if (run.BytesRead < 0)
        GTEST_SKIP() << "no I/O account of the runner";
    EXPECT_LT(run.BytesRead, ReadBound);

    const std::size_t titleSize = 8 << 20;
    RunOn(std::string(titleSize, '#') + "\n" + Body, {}, &run);
    EXPECT_GE(run.BytesRead, static_cast<long long>(titleSize));
    EXPECT_LT(run.BytesRead, static_cast<long long>(titleSize) + ReadBound);
}

// ----------------------------------------------- every byte in every place

const std::string Base = "title\n2\n0.5\n2\n1 2 3\n4 5 6\n";
const std::string InvalidNumber = "title\nz\n";
const std::string NothingToRead;

bool IsDigit(int b) { return b >= '0' && b <= '9'; }

struct TBytePosition {
    const char* Name;
    std::function<std::string(char)> Hostile;
    std::function<std::string(int)> Plain;  // the same meaning written plainly
};

std::string ByteCaseName(const char* position, int b)
{
    char text[64];
    std::snprintf(text, sizeof text, "byte %d %s", b, position);
    return text;
}

// In a sanitized build the leak check at each exit costs more than the run
// itself; over a hundred runs of the same code paths it is left to the other
// tests of the runner (the runs in this process are checked at its exit).
class TLeakCheckOff {
public:
    TLeakCheckOff()
    {
        if (std::getenv("AXISMAP_SANITIZED") == nullptr)
            return;
        const char* options = std::getenv("ASAN_OPTIONS");
        saved_ = options != nullptr ? options : "";
        ::setenv("ASAN_OPTIONS", (saved_ + ":detect_leaks=0").c_str(), 1);
        changed_ = true;
    }
    ~TLeakCheckOff()
    {
        if (changed_)
            ::setenv("ASAN_OPTIONS", saved_.c_str(), 1);
    }
    TLeakCheckOff(const TLeakCheckOff&) = delete;
    TLeakCheckOff& operator=(const TLeakCheckOff&) = delete;

private:
    std::string saved_;
    bool changed_ = false;
};

// Where a byte of any value is put, and what the input then means.
const std::vector<TBytePosition>& BytePositions()
{
    static const std::vector<TBytePosition> positions = {
        {"in the title",
         [](char b) { return "ti" + std::string(1, b) + "tle\n2\n0.5\n2\n1 2 3\n4 5 6\n"; },
         [](int b) {
             if (b == '\n')
                 return InvalidNumber;  // "tle" becomes the grid size
             return b == 26 ? NothingToRead : Base;
         }},
        {"before the reference count",
         [](char b) { return "title\n2\n0.5\n" + std::string(1, b) + "2\n1 2 3\n4 5 6\n"; },
         [](int b) {
             if (b == 26)
                 return std::string("title\n2\n0.5\n");
             if (b <= 32 || b == '+' || b == '0' || b == '$' || b == 'x' || b == 'X')
                 return Base;
             if (b == '-')
                 return std::string("title\n2\n0.5\n-2\n");
             if (IsDigit(b)) {
                 char hex[16];
                 std::snprintf(hex, sizeof hex, "$%X", (b - '0') * 10 + 2);
                 return "title\n2\n0.5\n" + std::string(hex) + "\n1 2 3\n4 5 6\n";
             }
             return InvalidNumber;
         }},
        {"inside a coordinate",
         [](char b) { return "title\n2\n0.5\n2\n1" + std::string(1, b) + "5 2 3\n4 5 6\n"; },
         [](int b) {
             const std::string head = "title\n2\n0.5\n2\n";
             if (b == 26)
                 return head + "1 0 0\n0 0 0\n";
             if (b <= 32)
                 return head + "1 5 2\n4 5 6\n";
             if (IsDigit(b))
                 return head + std::to_string(105 + (b - '0') * 10) + " 2 3\n4 5 6\n";
             if (b == '.')
                 return head + "15e-1 2 3\n4 5 6\n";
             if (b == 'e' || b == 'E')
                 return head + "100000 2 3\n4 5 6\n";
             return InvalidNumber;
         }},
        {"right after the error scale",
         [](char b) { return "title\n2\n0.5" + std::string(1, b) + "\n2\n1 2 3\n4 5 6\n"; },
         [](int b) {
             if (b == 26)
                 return std::string("title\n2\n0.5\n0\n");
             if (b <= 32)
                 return Base;
             if (IsDigit(b))
                 return "title\n2\n5" + std::string(1, char(b)) + "e-2\n2\n1 2 3\n4 5 6\n";
             return InvalidNumber;
         }},
        {"in a trailing comment",
         [](char b) { return "title\n2 c" + std::string(1, b) + "c\n0.5\n2\n1 2 3\n4 5 6\n"; },
         [](int b) {
             if (b == '\n')
                 return InvalidNumber;  // "c" becomes the error scale
             return b == 26 ? std::string("title\n2\n0\n0\n") : Base;
         }},
    };
    return positions;
}

TEST(HostileInputTest, EveryByteValueInEveryPlaceThatMatters)
{
    for (const TBytePosition& position : BytePositions()) {
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(ByteCaseName(position.Name, b));
            EXPECT_EQ(RunInProcess(position.Hostile(char(b))), PlainOutcome(position.Plain(b), RunInProcess));
        }
    }
}

// The bytes that end a line, a token or the input, and one of each other
// kind, through the runner itself: it must end each as the run in this
// process did, and as the plain form.
TEST(HostileInputTest, TheRunnerEndsSampleBytesAsTheSweepDid)
{
    const int samples[] = {0, '\t', '\n', '\r', 26, ' ', '$', '+', '-', '.', '0', '7', 'e', 'z', 0xff};
    TLeakCheckOff quicker;
    for (const TBytePosition& position : BytePositions()) {
        for (int b : samples) {
            SCOPED_TRACE(ByteCaseName(position.Name, b));
            const TRunOutcome outcome = RunOn(position.Hostile(char(b)));
            EXPECT_EQ(outcome, PlainOutcome(position.Plain(b)));
            EXPECT_EQ(outcome, RunInProcess(position.Hostile(char(b))));
        }
    }
}

// ------------------------------------------------ numbers at every limit

struct TLimitCase {
    const char* Name;
    std::string Lines;  // after the title
    int ExitCode;
    std::string Message;
    std::size_t FileCount;
};

const std::string InvalidMessage = "Invalid numeric input.\n";
const std::string OverflowMessage = "Floating point overflow.\n";
const std::string TwoPoints = "2\n1 2 3\n4 5 6\n";

TEST(HostileInputTest, NumbersAtEveryLimitOfTheSyntax)
{
    const std::vector<TLimitCase> cases = {
        {"the largest integer", "2147483647\n0.5\n0\n", 1, "Grid size 2147483647 is above the limit of 100.\n", 0},
        {"one above the largest integer", "2147483648\n0.5\n0\n", 1, InvalidMessage, 0},
        {"the smallest integer", "-2147483648\n0.5\n0\n", 0, "", 0},
        {"one below the smallest integer", "-2147483649\n0.5\n0\n", 1, InvalidMessage, 0},
        {"the largest hexadecimal integer", "$7FFFFFFF\n0.5\n0\n", 1,
         "Grid size 2147483647 is above the limit of 100.\n", 0},
        {"hexadecimal with the top bit set is negative", "0x80000000\n0.5\n0\n", 0, "", 0},
        {"nine significant hexadecimal digits", "X100000000\n0.5\n0\n", 1, InvalidMessage, 0},
        {"grid size one above the limit", "101\n0.5\n" + TwoPoints, 1, "Grid size 101 is above the limit of 100.\n", 0},
        {"grid size at the limit", "100\n0.5\n" + TwoPoints, 0, "", 300},
        {"reference count one above the limit", "2\n0.5\n51\n", 1,
         "Reference point count 51 is above the limit of 50.\n", 0},
        {"reference count at the limit, the missing points at the origin", "2\n0.5\n50\n1 2 3\n", 0, "", 6},
        {"the smallest reference count", "2\n0.5\n-2147483648\n", 0, "", 6},
        {"error scale beyond a double", "2\n1e400\n" + TwoPoints, 1, OverflowMessage, 0},
        {"error scale at the exponent below infinity", "2\n1e5119\n" + TwoPoints, 1, OverflowMessage, 0},
        {"the largest double as error scale reads, but its quotients overflow",
         "2\n1.7976931348623157e308\n" + TwoPoints, 1, OverflowMessage, 0},
        {"just beyond the largest double", "2\n1.7976931348623159e308\n" + TwoPoints, 1, OverflowMessage, 0},
        {"an infinite error scale", "2\n1e5120\n" + TwoPoints, 0, "", 6},
        {"a negative infinite error scale", "2\n-1e5120\n" + TwoPoints, 0, "", 6},
        {"the smallest subnormal error scale", "2\n4.9e-324\n" + TwoPoints, 0, "", 6},
        {"an exponent of -5120 reads as zero", "2\n1e-5120\n" + TwoPoints, 0, "", 6},
        {"a negative error scale whose quotients overflow", "2\n-1e308\n" + TwoPoints, 1, OverflowMessage, 0},
        {"a large negative error scale", "2\n-1e300\n" + TwoPoints, 0, "", 6},
        {"an infinite coordinate", "2\n0.5\n2\n1e5120 0 0\n4 5 6\n", 1, "Invalid floating point operation.\n", 0},
        {"a coordinate beyond a double", "2\n0.5\n2\n-1e400 0 0\n4 5 6\n", 1, OverflowMessage, 0},
        {"the largest coordinates", "2\n0.5\n2\n1.7976931348623157e308 -1.7976931348623157e308 0\n4 5 6\n", 0, "", 6},
        {"the smallest coordinates", "2\n0.5\n2\n4.9e-324 -4.9e-324 1e-5120\n4 5 6\n", 0, "", 6},
    };
    for (const TLimitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRunOutcome outcome = RunOn("limits\n" + c.Lines);
        EXPECT_EQ(outcome.ExitCode, c.ExitCode);
        EXPECT_EQ(outcome.Message, c.Message);
        EXPECT_EQ(outcome.Files.size(), c.FileCount);
    }
}

}  // namespace

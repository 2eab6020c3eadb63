// Replays the fuzz target's seed corpus and every input it ever broke the
// run with, so they stay checked without the fuzzer (and under the
// sanitizers of the sanitize build).
#include "core/input_file.h"
#include "support/anchor_edit_check.h"
#include "support/anchor_paste_check.h"
#include "support/files.h"
#include "support/input_report_check.h"
#include "support/input_round_trip_check.h"
#include "support/input_run_check.h"
#include "support/room_check.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    return files;
}

void ReplayFolder(const fs::path& folder)
{
    auto state = std::make_unique<TWorkState>();
    for (const fs::path& file : FilesIn(folder)) {
        SCOPED_TRACE(file.string());
        std::string bytes = FileText(file);
        TScratchFolder scratch;
        EXPECT_EQ(CheckInputRun(bytes, *state), "");
    }
}

const fs::path FuzzFolder = fs::path(AXISMAP_SOURCE_DIR) / "tests" / "fuzz";

TEST(FuzzReplayTest, SeedCorpus)
{
    ASSERT_FALSE(FilesIn(FuzzFolder / "corpus").empty());
    ReplayFolder(FuzzFolder / "corpus");
}

// Inputs that once broke the run: the fuzz script keeps each finding in
// build-fuzz/findings/, and it is added here once the fault is mended.
TEST(FuzzReplayTest, Regressions)
{
    if (FilesIn(FuzzFolder / "regressions").empty())
        GTEST_SKIP() << "no fuzz finding so far";
    ReplayFolder(FuzzFolder / "regressions");
}

// What a run tells about the same inputs: warnings and where-lines that name
// the input and carry no control byte.
TEST(FuzzReplayTest, ReportsOfTheCorpus)
{
    auto state = std::make_unique<TWorkState>();
    for (const char* folder : {"corpus", "regressions"}) {
        for (const fs::path& file : FilesIn(FuzzFolder / folder)) {
            SCOPED_TRACE(file.string());
            std::string bytes = FileText(file);
            TScratchFolder scratch;
            EXPECT_EQ(CheckInputReport(bytes, *state), "");
        }
    }
}

// The input writer's round trip on the same inputs.
TEST(FuzzReplayTest, RoundTripsOfTheCorpus)
{
    for (const char* folder : {"corpus", "regressions"}) {
        for (const fs::path& file : FilesIn(FuzzFolder / folder)) {
            SCOPED_TRACE(file.string());
            std::string bytes = FileText(file);
            TScratchFolder scratch;
            EXPECT_EQ(CheckInputRoundTrip(bytes), "");
        }
    }
}

// The round-trip checker must see a writer that loses something.
TEST(FuzzReplayTest, RoundTripCheckerSeesALoss)
{
    TScratchFolder scratch;
    TScratchFolder::WriteFile("Input.txt", "t\n2\n0.5\n1\n1 2 3   north\n");
    TInput input = ReadInputFile("Input.txt").Input;
    TInput lost = input;
    lost.Points[0].Rest.Text = "   south";
    EXPECT_NE(RoundTripDifference(input, lost), "");
    lost = input;
    lost.ErrorScale = std::nextafter(input.ErrorScale, 1.0);
    EXPECT_NE(RoundTripDifference(input, lost), "");
    EXPECT_EQ(RoundTripDifference(input, input), "");
}

// Room.toml's seeds: rooms that write back to themselves, refusals that
// name the file.
TEST(FuzzReplayTest, RoomCorpus)
{
    ASSERT_FALSE(FilesIn(FuzzFolder / "room_corpus").empty());
    for (const fs::path& file : FilesIn(FuzzFolder / "room_corpus")) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(CheckRoomText(FileText(file)), "");
    }
}

// The planner window's table typed into: the seeds take places inside the
// room only, and the layout saves and reads back.
TEST(FuzzReplayTest, AnchorEditCorpus)
{
    ASSERT_FALSE(FilesIn(FuzzFolder / "anchor_edit_corpus").empty());
    for (const fs::path& file : FilesIn(FuzzFolder / "anchor_edit_corpus")) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(CheckAnchorEdits(FileText(file)), "");
    }
}

// The planner window's Paste anchors: the seeds paste, or are refused with
// why, and what they paste copies back as itself.
TEST(FuzzReplayTest, AnchorPasteCorpus)
{
    ASSERT_FALSE(FilesIn(FuzzFolder / "anchor_paste_corpus").empty());
    for (const fs::path& file : FilesIn(FuzzFolder / "anchor_paste_corpus")) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(CheckAnchorPaste(FileText(file)), "");
    }
}

TEST(FuzzReplayTest, ReportCheckerSeesAControlByte)
{
    EXPECT_EQ(ShownLineProblem("Input.txt line 3: '0,02' is not a real number"), "");
    EXPECT_NE(ShownLineProblem("Input.txt line 1: title \"a\rb\""), "");
}

// Something outside that holds Input.txt open for writing makes the run
// refuse it, as it should; the checker waits for a hold that passes and
// reports one that lasts.
TEST(FuzzReplayTest, ReportCheckerLooksPastAPassingHold)
{
    auto state = std::make_unique<TWorkState>();
    TScratchFolder scratch;
    const std::string input = "title\n1\n0.5\n2\n0 0 0\n1 1 1\n";
    TScratchFolder::WriteFile("Input.txt", input);
    {
        const int probe = ::open("Input.txt", O_RDONLY);
        const bool leases = ::fcntl(probe, F_SETLEASE, F_RDLCK) == 0;
        ::fcntl(probe, F_SETLEASE, F_UNLCK);
        ::close(probe);
        if (!leases)
            GTEST_SKIP() << "this file system takes no leases, so a hold is not seen";
    }
    int writer = ::open("Input.txt", O_WRONLY);
    ASSERT_GE(writer, 0);
    std::thread release([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(writer);
    });
    EXPECT_EQ(CheckInputReport(input, *state), "");
    release.join();

    writer = ::open("Input.txt", O_WRONLY);
    ASSERT_GE(writer, 0);
    EXPECT_NE(CheckInputReport(input, *state).find("another program holds it"), std::string::npos);
    ::close(writer);
}

// The checker itself must see a broken rule, or a clean replay proves nothing.
TEST(FuzzReplayTest, CheckerReportsAnInputThatBreaksARule)
{
    auto state = std::make_unique<TWorkState>();
    TScratchFolder scratch;
    // A folder named like a slice file makes writing fail, which no input may.
    fs::create_directory("X000.txt");
    EXPECT_NE(CheckInputRun("title\n1\n0.5\n2\n0 0 0\n1 1 1\n", *state), "");
    fs::remove("X000.txt");
    EXPECT_EQ(CheckInputRun("title\n1\n0.5\n2\n0 0 0\n1 1 1\n", *state), "");
}

}  // namespace

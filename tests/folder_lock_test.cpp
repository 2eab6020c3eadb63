// One change at a time in a folder: a second run, or a second change of the
// layout, waits for the first instead of mixing files or losing a change.
#include "core/folder_lock.h"
#include "core/shared_file.h"

#include "support/files.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;

const fs::path Warehouse = fs::path(AXISMAP_SOURCE_DIR) / "examples" / "warehouse";

TEST(FolderLockTest, ASecondTakerWaitsUntilTheFirstLetsGo)
{
    TScratchFolder folder;
    std::optional<TFolderLock> first = TFolderLock::Take("", {});
    ASSERT_TRUE(first->Held());
    std::atomic<bool> waited = false, taken = false;
    std::thread second([&] {
        const TFolderLock lock = TFolderLock::Take(folder.Path().string(), [&] { waited = true; });
        taken = lock.Held();
    });
    while (!waited)
        std::this_thread::yield();
    EXPECT_FALSE(taken) << "taken while the first still held it";
    first.reset();
    second.join();
    EXPECT_TRUE(taken);
    // Nothing to wait for once every taker let go; no lock on what is no folder.
    EXPECT_TRUE(TFolderLock::Take("", [] { ADD_FAILURE() << "waited for nobody"; }).Held());
    EXPECT_FALSE(TFolderLock::Take("no such folder", {}).Held());
}

// A run started while another holds the folder writes nothing until it ends.
TEST(FolderLockTest, ARunWaitsForTheOtherInItsFolder)
{
    TScratchFolder folder;
    fs::copy_file(Warehouse / "Input.txt", "Input.txt");
    std::optional<TFolderLock> other = TFolderLock::Take("", {});
    bool sawNoSliceFile = false;
    const TRunnerResult run = RunProgram(AXISMAP_RUNNER, {}, {}, [&](int, const std::string& said) {
        if (other && said.find("waiting for another program at work on this folder's files to end\n") != std::string::npos) {
            sawNoSliceFile = !fs::exists("X000.txt");
            other.reset();
        }
    });
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_TRUE(sawNoSliceFile);
    EXPECT_EQ(run.Stderr, "axismap-run: waiting for another program at work on this folder's files to end\n");
    EXPECT_TRUE(fs::exists("Z016.txt"));
}

// A reader shares the lock with other readers and is kept out, without
// waiting, while a taker holds it alone.
TEST(FolderLockTest, ASharedLockIsRefusedOnlyWhileATakerHoldsIt)
{
    TScratchFolder folder;
    std::optional<TFolderLock> held;
    const struct {
        const char* Case;
        std::function<TFolderLock()> Other;
        const char* Folder;
        bool Held, Busy;
    } cases[] = {
        {"nobody else", [] { return TFolderLock(); }, "", true, false},
        {"another reader", [] { return TFolderLock::TryShare(""); }, "", true, false},
        {"a run", [] { return TFolderLock::Take("", {}); }, "", false, true},
        {"no folder", [] { return TFolderLock(); }, "no such folder", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        held = c.Other();
        const TFolderLock shared = TFolderLock::TryShare(c.Folder);
        EXPECT_EQ(shared.Held(), c.Held);
        EXPECT_EQ(shared.Busy(), c.Busy);
        held.reset();
    }
}

// A run started while a viewer reads its folder (the folder's lock shared, a
// slice file open) waits for the read to end instead of failing on the file.
TEST(FolderLockTest, ARunWaitsForAViewerReadingItsFolder)
{
    TScratchFolder folder;
    fs::copy_file(Warehouse / "Input.txt", "Input.txt");
    ASSERT_EQ(RunProgram(AXISMAP_RUNNER, {"-q"}).ExitCode, 0);
    std::optional<TFolderLock> viewer = TFolderLock::TryShare("");
    ASSERT_TRUE(viewer->Held());
    std::optional<TSharedFile> reading = TSharedFile::OpenForReading("X000.txt");
    const TRunnerResult run = RunProgram(AXISMAP_RUNNER, {}, {}, [&](int, const std::string& said) {
        if (viewer && said.find("waiting for another program at work on this folder's files to end\n") !=
                          std::string::npos) {
            reading.reset();
            viewer.reset();
        }
    });
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_FALSE(viewer) << "the run did not wait";
}

// An --in-place change reads the layout only once the change before it is
// written, so both are kept.
TEST(FolderLockTest, AnInPlaceChangeKeepsTheOneBeforeIt)
{
    TScratchFolder folder;
    fs::create_directory("hall");
    for (const char* name : {"Input.txt", "Room.toml"})
        fs::copy_file(Warehouse / name, fs::path("hall") / name);
    TScratchFolder::WriteFile("added.csv", "door,1,1,3\n");
    const std::string before = FileText("hall/Input.txt");
    std::optional<TFolderLock> other = TFolderLock::Take("hall", {});
    const TRunnerResult run =
        RunProgram(AXISMAP_PLANNER, {"add", "--in-place", "added.csv", "hall"}, {}, [&](int, const std::string& said) {
            if (other && said.find("waiting for the other change of hall/Input.txt to end\n") != std::string::npos) {
                // The other change, written as the planner waits: a name.
                std::string changed = before;
                changed.replace(changed.find("ceiling, centre"), 15, "ceiling, moved");
                TScratchFolder::WriteFile("hall/Input.txt", changed);
                other.reset();
            }
        });
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const std::string after = FileText("hall/Input.txt");
    EXPECT_NE(after.find("ceiling, moved"), std::string::npos) << after;
    EXPECT_NE(after.find("door"), std::string::npos) << after;
}

// A layout written into another folder waits there too.
TEST(FolderLockTest, AWriteIntoAnotherFolderWaitsThere)
{
    TScratchFolder folder;
    fs::create_directories("hall");
    fs::create_directories("other");
    for (const char* name : {"Input.txt", "Room.toml"})
        fs::copy_file(Warehouse / name, fs::path("hall") / name);
    std::optional<TFolderLock> run = TFolderLock::Take("other", {});
    bool writtenWhileHeld = true;
    const TRunnerResult write = RunProgram(AXISMAP_PLANNER, {"suggest", "--write", "other/Input.txt", "hall"}, {},
                                           [&](int, const std::string& said) {
                                               if (run && said.find("waiting for the other change of "
                                                                    "other/Input.txt to end\n") != std::string::npos) {
                                                   writtenWhileHeld = fs::exists("other/Input.txt");
                                                   run.reset();
                                               }
                                           });
    EXPECT_EQ(write.ExitCode, 0) << write.Stderr;
    EXPECT_FALSE(writtenWhileHeld);
    EXPECT_TRUE(fs::exists("other/Input.txt"));
}

}  // namespace

// Faults of the file system and of other programs, made with real files and
// processes, each met by the runner end to end: it must stop with the
// fault's message on the last line, the file and its cause on the line
// before, leave the files it finished intact, create no later file, and
// succeed once the fault is gone.
#include "core/axis_error/axis_error.h"
#include "core/input_file.h"
#include "core/run_error.h"
#include "output/slice_files.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/runner_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Compares runs made under a fault with a clean reference run. A table of cases supplies a step
// that makes a fault, one that removes it, and the results expected between them; one routine
// takes each case through fault, failed run, checks, removal and second run in a fresh scratch
// folder. File names are relative, so the steps, the runner and the checks must share a working
// folder. The removed folder and the exhausted descriptors need a specially prepared child
// process, so they have tests of their own.
constexpr int GridSize = 6;
// Points on the grid's box, so that the run gives no warning.
const std::string Input = "fault test\n6\n0.02\n5\n0 0 0\n5 0 1\n0 5 2\n5 5 3\n3 3 5\n";

// The slice files of a clean run of Input, made once in a folder of its own.
const std::map<std::string, std::string>& CleanRunFiles()
{
    // The lambda runs on the first call only. If it throws, the static stays uninitialised and the
    // next call tries again.
    static const std::map<std::string, std::string> files = [] {
        TScratchFolder folder;
        TScratchFolder::WriteFile(InputFileName, Input);
        TRunnerResult run = RunRunner();
        if (run.ExitCode != 0)
            throw std::runtime_error("the clean run failed: " + run.Stderr);
        // The map is filled before the scratch folder is destroyed, so the bytes outlive the
        // files.
        return WrittenFiles();
    }();
    return files;
}

// The range is half open: SliceNames(1, 0, 2) gives the names for Y000 and Y001, and equal bounds
// give an empty list.
std::vector<std::string> SliceNames(int axis, int from, int to)
{
    std::vector<std::string> names;
    for (int k = from; k < to; ++k)
        names.push_back(SliceFileName(axis, k));
    return names;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Holds a file open as another program would: for writing with an
// exclusive lock, or without any lock, for writing or only for reading.
class TLockHolder {
public:
    void Take(const std::string& name) { Open(name, O_RDWR, true); }
    void Open(const std::string& name, int flags, bool locked)
    {
        fd_ = ::open(name.c_str(), flags | O_CLOEXEC);
        ASSERT_GE(fd_, 0);
        if (locked) {
            ASSERT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
        }
    }
    void Release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    ~TLockHolder() { Release(); }

private:
    int fd_ = -1;
};

// The table fills these fields by position, so their order matters. Make runs once Input.txt is in
// place; Remove must clear whatever would stop the second run.
struct TFaultCase {
    const char* Name;
    std::function<void()> Make;
    std::function<void()> Remove;
    std::string Where;    // the line before the message; "%F" stands for the folder
    std::string Message;  // the last line
    std::vector<std::string> Finished;  // slice files complete when it stops
    std::map<std::string, std::string> Untouched;  // files whose old bytes stay
};

class FaultTest : public ::testing::Test {
protected:
    // The reference is fetched first, so that its own scratch folder comes and goes before this
    // case's folder is made.
    void ExpectFaultAndRecovery(const TFaultCase& c)
    {
        SCOPED_TRACE(c.Name);
        const auto& clean = CleanRunFiles();
        TScratchFolder folder;
        TScratchFolder::WriteFile(InputFileName, Input);
        c.Make();
        // Listed after Make, so links, FIFOs and held files that belong to the fault count as
        // expected. With X001.txt linked to a full disk, only X000.txt may be new.
        std::set<std::string> expected = FolderEntries();

        TRunnerResult failed = RunRunner();
        EXPECT_EQ(failed.ExitCode, 1);
        std::string where = c.Where;
        if (std::size_t at = where.find("%F"); at != std::string::npos)
            where.replace(at, 2, folder.Path().string());
        EXPECT_EQ(failed.Stderr, where + "\n" + c.Message + "\n");
        expected.insert(c.Finished.begin(), c.Finished.end());
        EXPECT_EQ(FolderEntries(), expected) << "no file after the failing one may be created";
        // at() throws for a name the clean run did not write, so a misspelt entry in Finished
        // cannot pass.
        for (const std::string& name : c.Finished)
            EXPECT_EQ(FileText(name), clean.at(name)) << name << " is not intact";
        for (const auto& [name, bytes] : c.Untouched)
            EXPECT_EQ(FileText(name), bytes) << name << " was changed";

        c.Remove();
        TRunnerResult next = RunRunner();
        EXPECT_EQ(next.ExitCode, 0);
        EXPECT_EQ(next.Stderr, "");
        // Also shows that files kept from before the fault, such as a held Z003.txt, are now
        // replaced by proper slices.
        EXPECT_EQ(WrittenFiles(), clean);
    }

    // Kept in the fixture because Make takes the lock and Remove releases it, with the failed run
    // in between.
    TLockHolder lock_;
    int fifoReader_ = -1;
};

TEST_F(FaultTest, RunStopsAtTheFaultAndTheNextRunSucceeds)
{
    ASSERT_EQ(CleanRunFiles().size(), std::size_t(3 * GridSize));
    const std::string heldBytes = "held elsewhere\r\n";
    const std::function<void()> restoreInput = [] {
        fs::remove(InputFileName);
        TScratchFolder::WriteFile(InputFileName, Input);
    };
    const std::vector<TFaultCase> cases = {
        {"disk full while writing X001.txt",
         [] { fs::create_symlink("/dev/full", "X001.txt"); },
         [] { fs::remove("X001.txt"); },
         "X001.txt: the disk is full", "I/O error 112.", {"X000.txt"}, {}},
        {"disk full while writing Y001.txt over an earlier run's files",
         [&] {
             TScratchFolder::WriteFile("X000.txt", std::string(2000, '#'));
             TScratchFolder::WriteFile("Y002.txt", heldBytes);
             fs::create_symlink("/dev/full", "Y001.txt");
         },
         [] { fs::remove("Y001.txt"); },
         "Y001.txt: the disk is full", "I/O error 112.", Join({SliceNames(0, 0, GridSize), SliceNames(1, 0, 1)}),
         {{"Y002.txt", heldBytes}}},
        // A slice file's name that leads to the run's input or to another
        // slice file is not written: the run would write over its input, or
        // one slice over another, and say it succeeded.
        {"X000.txt a link to Input.txt",
         [] { fs::create_symlink(InputFileName, "X000.txt"); },
         [] { fs::remove("X000.txt"); },
         "X000.txt: it is Input.txt, the run's input, by another name (a link), so the run does not write it",
         "File access denied.", {}, {{InputFileName, Input}}},
        {"Z003.txt a second hard link of Input.txt",
         [] { fs::create_hard_link(InputFileName, "Z003.txt"); },
         [] { fs::remove("Z003.txt"); },
         "Z003.txt: it is Input.txt, the run's input, by another name (a link), so the run does not write it",
         "File access denied.", Join({SliceNames(0, 0, GridSize), SliceNames(1, 0, GridSize), SliceNames(2, 0, 3)}),
         {{InputFileName, Input}}},
        {"X001.txt a link to X000.txt",
         [] { fs::create_symlink("X000.txt", "X001.txt"); },
         [] { fs::remove("X001.txt"); },
         "X001.txt: it is X000.txt by another name (a link), which the run writes as well", "File access denied.",
         {"X000.txt"}, {}},
        {"a folder named Y002.txt",
         [] { fs::create_directory("Y002.txt"); },
         [] { fs::remove("Y002.txt"); },
         "Y002.txt: a folder has this name", "File access denied.",
         Join({SliceNames(0, 0, GridSize), SliceNames(1, 0, 2)}), {}},
        {"another program writing Input.txt",
         [&] { lock_.Take(InputFileName); },
         [&] { lock_.Release(); },
         "Input.txt: another program holds it (open for writing, or locked)", "I/O error 32.", {}, {}},
        {"another program writing Z003.txt",
         [&] {
             TScratchFolder::WriteFile("Z003.txt", heldBytes);
             lock_.Take("Z003.txt");
         },
         [&] { lock_.Release(); },
         "Z003.txt: another program holds it (open, or locked)", "I/O error 32.",
         Join({SliceNames(0, 0, GridSize), SliceNames(1, 0, GridSize), SliceNames(2, 0, 3)}),
         {{"Z003.txt", heldBytes}}},
        // Most programs lock nothing: the file open is enough, for writing
        // to Input.txt, which the run reads, and at all to a slice file,
        // which it writes.
        {"another program with Input.txt open for writing, unlocked",
         [&] { lock_.Open(InputFileName, O_WRONLY | O_APPEND, false); },
         [&] { lock_.Release(); },
         "Input.txt: another program holds it (open for writing, or locked)", "I/O error 32.", {}, {}},
        {"another program reading Y001.txt, unlocked",
         [&] {
             TScratchFolder::WriteFile("Y001.txt", heldBytes);
             lock_.Open("Y001.txt", O_RDONLY, false);
         },
         [&] { lock_.Release(); },
         "Y001.txt: another program holds it (open, or locked)", "I/O error 32.",
         Join({SliceNames(0, 0, GridSize), SliceNames(1, 0, 1)}), {{"Y001.txt", heldBytes}}},
        {"a FIFO named X002.txt that no one reads",
         [] { ASSERT_EQ(::mkfifo("X002.txt", 0644), 0); },
         [] { fs::remove("X002.txt"); },
         "X002.txt: a FIFO has this name, not a file", "File access denied.", Join({SliceNames(0, 0, 2)}), {}},
        {"a FIFO named X002.txt that another program reads",
         [&] {
             ASSERT_EQ(::mkfifo("X002.txt", 0644), 0);
             fifoReader_ = ::open("X002.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             ASSERT_GE(fifoReader_, 0);
         },
         [&] {
             char byte;
             EXPECT_LT(::read(fifoReader_, &byte, 1), 1) << "something was written into the FIFO";
             ::close(fifoReader_);
             fs::remove("X002.txt");
         },
         "X002.txt: a FIFO has this name, not a file", "File access denied.", Join({SliceNames(0, 0, 2)}), {}},
        {"Input.txt a FIFO",
         [] {
             fs::remove(InputFileName);
             ASSERT_EQ(::mkfifo(InputFileName, 0644), 0);
         },
         restoreInput,
         "Input.txt: a FIFO has this name, not a file", "File access denied.", {}, {}},
        {"no Input.txt",
         [] { fs::remove(InputFileName); },
         restoreInput,
         "Input.txt: no such file in %F", "File not found.", {}, {}},
        {"Input.txt a link to nowhere",
         [] {
             fs::remove(InputFileName);
             fs::create_symlink("missing.txt", InputFileName);
         },
         restoreInput,
         "Input.txt: a link to a file that does not exist", "File not found.", {}, {}},
        {"Input.txt a folder",
         [] {
             fs::remove(InputFileName);
             fs::create_directory(InputFileName);
         },
         restoreInput,
         "Input.txt: a folder has this name", "File access denied.", {}, {}},
        {"Input.txt a link to a device",
         [] {
             fs::remove(InputFileName);
             fs::create_symlink("/dev/zero", InputFileName);
         },
         restoreInput,
         "Input.txt: a link to a device or socket has this name, not a file", "File access denied.", {}, {}},
        {"Y001.txt a link to a folder",
         [] { fs::create_directory_symlink("/", "Y001.txt"); },
         [] { fs::remove("Y001.txt"); },
         "Y001.txt: a link to a folder has this name", "File access denied.",
         Join({SliceNames(0, 0, GridSize), SliceNames(1, 0, 1)}), {}},
        {"Input.txt a link to itself",  // an error without a message of its own
         [] {
             fs::remove(InputFileName);
             fs::create_symlink(InputFileName, InputFileName);
         },
         restoreInput,
         "Input.txt: a link that leads in a circle has this name", "I/O error 1921.", {}, {}},
    };
    for (const TFaultCase& c : cases)
        ExpectFaultAndRecovery(c);
}

TEST_F(FaultTest, WorkingFolderRemovedBeforeTheRun)
{
    TScratchFolder folder;
    fs::create_directory("gone");
    TScratchFolder::WriteFile("gone/Input.txt", Input);
    TRunnerResult failed = RunRunner({}, [] {
        if (::chdir("gone") != 0 || ::unlink(InputFileName) != 0 || ::rmdir("../gone") != 0)
            ::_exit(120);
    });
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_EQ(failed.Stderr, "Input.txt: the working folder no longer exists\nInvalid filename.\n");
    EXPECT_EQ(FolderEntries(), std::set<std::string>{});

    fs::create_directory("gone");
    TScratchFolder::WriteFile("gone/Input.txt", Input);
    TRunnerResult next = RunRunner({}, [] {
        if (::chdir("gone") != 0)
            ::_exit(120);
    });
    EXPECT_EQ(next.ExitCode, 0);
    EXPECT_EQ(next.Stderr, "");
    fs::current_path("gone");
    std::map<std::string, std::string> files = WrittenFiles();
    fs::current_path(folder.Path());
    EXPECT_EQ(files, CleanRunFiles());

    // A folder named in full is found from a working folder that is gone;
    // a name that needs the working folder is refused before anything.
    fs::create_directory("left");
    const std::string there = (folder.Path() / "elsewhere").string();
    fs::create_directory(there);
    TScratchFolder::WriteFile(there + "/Input.txt", Input);
    const auto fromAGoneFolder = [] {
        if (::chdir("left") != 0 || ::rmdir("../left") != 0)
            ::_exit(120);
    };
    TRunnerResult absolute = RunRunner({"-C", there, "--summary", there + "/s.csv"}, fromAGoneFolder);
    EXPECT_EQ(absolute.ExitCode, 0) << absolute.Stderr;
    EXPECT_TRUE(fs::exists(there + "/s.csv"));
    fs::create_directory("left");
    TRunnerResult relative = RunRunner({"-C", there, "--summary", "s.csv"}, fromAGoneFolder);
    EXPECT_EQ(relative.ExitCode, 2);
    EXPECT_EQ(relative.Stderr.substr(0, relative.Stderr.find('\n')),
              "axismap-run: the working folder is gone, so 's.csv' of '--summary' cannot be named from it");
}

// The dynamic loader of an exec'd runner needs descriptors of its own, so
// this fault is made in a forked copy of the test: it uses up every
// descriptor it may have, then runs the run's steps, and reports each
// outcome (code and message as the runner prints it).
TEST_F(FaultTest, TooManyOpenFiles)
{
    const auto& clean = CleanRunFiles();
    TScratchFolder folder;
    TScratchFolder::WriteFile(InputFileName, Input);
    const std::optional<std::string> lines = TextFromChild([] {
        auto state = std::make_unique<TWorkState>();
        // Turns a step's outcome into one line: the error's code and message, -1 for an exception
        // without a code, or "0 done".
        auto describe = [](const std::function<void()>& step) {
            try {
                step();
            } catch (const TIoError& error) {
                return std::to_string(error.Code()) + " " + WithFullStop(error.what()) + "\n";
            } catch (const std::exception& error) {
                return "-1 " + WithFullStop(error.what()) + "\n";
            }
            return std::string("0 done\n");
        };
        std::string lines;
        auto outcome = [&](const std::function<void()>& step) { lines += describe(step); };
        // The low limit keeps the filling loop short, and as it is set in the child, the test
        // process keeps its own.
        rlimit limit = {64, 64};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        std::vector<int> filler;
        // Ends at the first open that fails, when no descriptor is left.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
            filler.push_back(fd);
        outcome([&] { ReadInput(*state); });
        // The read has just failed, so a size is set by hand to give the writer files to attempt.
        // The later read must replace it with 6, or the final comparison fails.
        state->GridSize = 2;
        outcome([&] { WriteSliceFiles(*state); });
        // access needs no descriptor, so it works while they are used up.
        outcome([] {
            if (::access("X000.txt", F_OK) == 0)
                throw std::runtime_error("X000.txt created");
        });
        for (int fd : filler)
            ::close(fd);
        outcome([&] { ReadInput(*state); });
        outcome([&] {
            ComputeErrorGrid(*state);
            WriteSliceFiles(*state);
        });
        return lines;
    });
    // One line per outcome, in order: read, write, no X000.txt, then read and compute-and-write
    // after the descriptors are freed. An empty optional equals no text, so it fails here too.
    EXPECT_EQ(lines,
              "4 Too many open files.\n"
              "4 Too many open files.\n"
              "0 done\n"
              "0 done\n"
              "0 done\n");
    // The child wrote into the same folder on disk, so its files can be checked from here.
    EXPECT_EQ(WrittenFiles(), clean);
}

}  // namespace

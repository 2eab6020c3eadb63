// An export's file is made like any other file of a run, also while other
// threads write theirs (the runner writes the .vti and the summary at the
// same time). That a failed export leaves nothing is shown through the
// runner in exports_test.cpp.
#include "output/export_file.h"
#include "support/files.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

// A mask that differs from every default, so a file that escapes it shows.
constexpr mode_t TestMask = 027;

class TUmaskScope {
public:
    explicit TUmaskScope(mode_t mask) : saved_(::umask(mask)) {}
    ~TUmaskScope() { ::umask(saved_); }
    TUmaskScope(const TUmaskScope&) = delete;
    TUmaskScope& operator=(const TUmaskScope&) = delete;

private:
    mode_t saved_;
};

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t ModeOf(const std::string& name)
{
    struct stat status = {};
    return ::stat(name.c_str(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

std::string Octal(mode_t mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "0%o", unsigned(mode));
    return text;
}

// The mode the system gives a file any program makes here with open().
mode_t OrdinaryFileMode()
{
    const int fd = ::open("ordinary", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ::close(fd);
    const mode_t mode = ModeOf("ordinary");
    ::unlink("ordinary");
    return mode;
}

// Exports made on many threads at once each get the mode of an ordinary
// file, and the process's umask is the same afterwards: no export may
// change it, even for a moment, since other threads make files meanwhile.
TEST(ExportFileTest, ExportsOnManyThreadsKeepTheUmask)
{
    TScratchFolder folder;
    TUmaskScope mask(TestMask);
    const mode_t expected = OrdinaryFileMode();
    ASSERT_EQ(Octal(expected), Octal(0666 & ~TestMask));
    constexpr int Threads = 4;
    constexpr int FilesPerThread = 2000;
    std::vector<std::string> wrongModes[Threads];
    {
        std::latch start(Threads);
        std::vector<std::jthread> writers;
        for (int t = 0; t < Threads; ++t) {
            writers.emplace_back([t, expected, &start, &wrong = wrongModes[t]] {
                start.arrive_and_wait();
                for (int n = 0; n < FilesPerThread; ++n) {
                    const std::string name = "export-" + std::to_string(t) + "-" + std::to_string(n);
                    TExportFile file(name);
                    file.Write(name);
                    file.Commit();
                    if (const mode_t mode = ModeOf(name); mode != expected)
                        wrong.push_back(name + " has mode " + Octal(mode));
                    ::unlink(name.c_str());
                }
            });
        }
    }
    EXPECT_EQ(Octal(CurrentUmask()), Octal(TestMask));
    for (const std::vector<std::string>& wrong : wrongModes)
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " exports of one thread, the first: " << wrong.front();
}

// A name as long as the file system allows takes its export: the temporary
// file beside it, named after it, must not outgrow it.
TEST(ExportFileTest, ANameOfTheLongestLengthIsWritten)
{
    TScratchFolder folder;
    for (const std::string& name : {std::string(255, 'n'), "sub/" + std::string(250, 'n') + ".csv"}) {
        SCOPED_TRACE(name.size());
        ::mkdir("sub", 0777);
        TExportFile file(name);
        file.Write("bytes\n");
        file.Commit();
        EXPECT_EQ(FileText(name), "bytes\n");
    }
    EXPECT_EQ(FolderEntries("sub"), std::set<std::string>{std::string(250, 'n') + ".csv"});
}


// Only a file is replaced: a FIFO or a folder a name (or its link) leads to
// stays as it is, and nothing is left beside it.
TEST(ExportFileTest, WhatIsNoFileIsNotReplaced)
{
    TScratchFolder folder;
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    ASSERT_EQ(::symlink("pipe", "to-pipe.csv"), 0);
    ASSERT_EQ(::mkdir("folder", 0700), 0);
    for (const char* name : {"pipe", "to-pipe.csv", "folder"}) {
        SCOPED_TRACE(name);
        try {
            TExportFile file(name);
            file.Write("values\n");
            file.Commit();
            ADD_FAILURE() << "written";
        } catch (const TExportError& error) {
            EXPECT_STREQ(error.what(), name == std::string("folder") ? "a folder has this name" : "not an ordinary file");
        }
    }
    struct stat pipe;
    ASSERT_EQ(::lstat("pipe", &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"folder", "pipe", "to-pipe.csv"}));
}

}  // namespace

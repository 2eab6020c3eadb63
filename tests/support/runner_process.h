// Runs the headless runner as a child process in the working directory and
// reports how it ended, what it printed on stderr and what it cost.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

struct TRunnerResult {
    int ExitCode = -1;  // -1 when the runner did not exit normally
    int Signal = 0;     // the signal that ended it, if one did
    std::string Stderr;
    long MaxRssKb = 0;           // peak resident memory
    long long BytesRead = -1;    // bytes taken in by read calls; -1 when unknown
};

// `beforeExec` runs in the child between fork and exec (to change its
// working directory, limits and the like). A runner still going after
// two minutes is killed, so a hang fails a test instead of stalling it.
TRunnerResult RunRunner(const std::function<void()>& beforeExec = {});

// Every entry of the working directory by name.
std::set<std::string> FolderEntries();
// What a run wrote: the regular files of the working directory (symlinks not
// followed) but Input.txt, with their bytes.
std::map<std::string, std::string> WrittenFiles();

std::string ReadWholeFile(const std::string& name);

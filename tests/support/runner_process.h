// Runs the headless runner (or another of the programs) as a child process
// in the working directory and reports how it ended, what it printed and
// what it cost.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TRunnerResult {
    int ExitCode = -1;  // -1 when the runner did not exit normally
    int Signal = 0;     // the signal that ended it, if one did
    std::string Stdout;
    std::string Stderr;
    long MaxRssKb = 0;           // peak resident memory
    long long BytesRead = -1;    // bytes taken in by read calls; -1 when unknown
};

// `beforeExec` runs in the child between fork and exec (to change its
// working directory, limits, environment and the like). A runner still going
// after two minutes is killed, so a hang fails a test instead of stalling it.
TRunnerResult RunRunner(const std::vector<std::string>& arguments = {},
                        const std::function<void()>& beforeExec = {});

// The same for the program at `path`. `onStderr` sees the child's id and its
// standard error so far each time more arrives (to interrupt it once it has
// said something, say).
using TStderrWatch = std::function<void(int pid, const std::string& stderrSoFar)>;
TRunnerResult RunProgram(const std::string& path, const std::vector<std::string>& arguments = {},
                         const std::function<void()>& beforeExec = {}, const TStderrWatch& onStderr = {});

// The last line of a text with its line end, or empty: for the runner's
// standard error, the message of a failed run.
std::string LastLine(const std::string& text);

// As a user on a bare server calls it: no display and no Qt platform chosen.
void ForgetDisplay();

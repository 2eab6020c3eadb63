/*
 * Starts a program in a forked child, collects its output through two pipes and gathers exit
 * state, memory peak and bytes read. The parent drains both pipes together, so a child filling one
 * cannot block while the other is awaited. After that the order matters: wait without reaping,
 * read the I/O account, then reap with wait4. RunRunner is the same path with a fixed program.
 */
#include "support/runner_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only a safety net against a hanging runner, never a measure of speed.
constexpr auto RunnerDeadline = std::chrono::minutes(2);

// The zombie's I/O account, read before it is reaped.
long long BytesReadBy(pid_t pid)
{
    // The file holds pairs such as "rchar: 1234", read until the wanted key. The result is -1 when
    // the file cannot be opened or lacks the key.
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// Runs in the child and must not return, or a second copy of the test would carry on.
[[noreturn]] void ExecProgram(const std::string& path, int stdoutPipe, int stderrPipe,
                              const std::vector<std::string>& arguments, const std::function<void()>& beforeExec)
{
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(stdoutPipe, STDOUT_FILENO);
    ::dup2(stderrPipe, STDERR_FILENO);
    // Called after the redirection, so what it prints lands in the captured pipes.
    if (beforeExec)
        beforeExec();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    // Reached only when execv failed. _exit skips exit handlers and the flushing of stdio buffers
    // copied from the parent, which would print their content twice.
    const std::string failed = "test: cannot start " + path + "\n";
    [[maybe_unused]] auto ignored = ::write(STDERR_FILENO, failed.data(), failed.size());
    ::_exit(127);
}

// Reads both pipes until the child has closed them.
void DrainUntilClosed(int outFd, int errFd, pid_t child, TRunnerResult& result, const TStderrWatch& onStderr)
{
    auto deadline = std::chrono::steady_clock::now() + RunnerDeadline;
    pollfd waits[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* texts[2] = {&result.Stdout, &result.Stderr};
    char block[4096];
    int open = 2;
    while (open > 0) {
        // The one-second timeout lets the deadline be checked even while the child is silent.
        int ready = ::poll(waits, 2, 1000);
        if (ready < 0 && errno != EINTR)
            break;
        // After a timeout or an interrupted poll nothing is ready, so the loop is skipped; a read
        // could block.
        for (int p = 0; p < 2 && ready > 0; ++p) {
            if (waits[p].fd < 0 || waits[p].revents == 0)
                continue;
            ssize_t count = ::read(waits[p].fd, block, sizeof block);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                // poll ignores entries with a negative descriptor, so a closed pipe no longer
                // wakes it.
                waits[p].fd = -1;
                --open;
                continue;
            }
            texts[p]->append(block, std::size_t(count));
            // The watcher gets all of stderr so far, not just the new block, so a line split
            // between reads can still be found.
            if (p == 1 && onStderr)
                onStderr(int(child), result.Stderr);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            result.Stderr += "\n[runner killed: still running after the deadline]\n";
            break;
        }
    }
}

}  // namespace

TRunnerResult RunRunner(const std::vector<std::string>& arguments,
                        const std::function<void()>& beforeExec)
{
    return RunProgram(AXISMAP_RUNNER, arguments, beforeExec);
}

TRunnerResult RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const std::function<void()>& beforeExec, const TStderrWatch& onStderr)
{
    TRunnerResult result;
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        result.Stderr = "test: no pipe";
        return result;
    }
    // fork, not vfork or posix_spawn: a child that shares the test's memory
    // until exec would report the test's peak memory as its own.
    pid_t child = ::fork();
    if (child == 0)
        ExecProgram(path, outPipe[1], errPipe[1], arguments, beforeExec);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The parent's write ends must be closed by now; otherwise the pipes would never report their
    // end after the child exits.
    if (child >= 0)
        DrainUntilClosed(outPipe[0], errPipe[0], child, result, onStderr);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (child < 0) {
        result.Stderr = "test: cannot start the runner";
        return result;
    }

    siginfo_t info = {};
    // WNOWAIT leaves the child a zombie, which keeps its /proc entry for BytesReadBy.
    while (::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    result.BytesRead = BytesReadBy(child);
    int status = 0;
    rusage usage = {};
    // Reaps the child and returns the usage of this one child, not a total over earlier ones.
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.MaxRssKb = usage.ru_maxrss;
    if (WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.Signal = WTERMSIG(status);
    return result;
}

// Keeps the final newline: for "a\nb\n" end is 3, the search from 2 finds the newline at 1, and
// "b\n" is returned. A lone "\n" comes back whole.
std::string LastLine(const std::string& text)
{
    if (text.empty())
        return {};
    const std::size_t end = text.back() == '\n' ? text.size() - 1 : text.size();
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos || end == 0 ? 0 : start + 1);
}

// Changes the calling process's environment; passed as beforeExec it touches only the child.
void ForgetDisplay()
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        ::unsetenv(name);
}

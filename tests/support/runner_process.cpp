#include "tests/support/runner_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Only a safety net against a hanging runner, never a measure of speed.
constexpr auto RunnerDeadline = std::chrono::minutes(2);

// The zombie's I/O account, read before it is reaped.
long long BytesReadBy(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

[[noreturn]] void ExecRunner(int stderrPipe, const std::function<void()>& beforeExec)
{
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(stderrPipe, STDERR_FILENO);
    if (beforeExec)
        beforeExec();
    ::execl(AXISMAP_RUNNER, AXISMAP_RUNNER, static_cast<char*>(nullptr));
    const char failed[] = "test: cannot start " AXISMAP_RUNNER "\n";
    [[maybe_unused]] auto ignored = ::write(STDERR_FILENO, failed, sizeof failed - 1);
    ::_exit(127);
}

std::string DrainUntilClosed(int fd, pid_t child)
{
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + RunnerDeadline;
    char block[4096];
    for (;;) {
        pollfd wait = {fd, POLLIN, 0};
        int ready = ::poll(&wait, 1, 1000);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            ssize_t count = ::read(fd, block, sizeof block);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            text.append(block, std::size_t(count));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            text += "\n[runner killed: still running after the deadline]\n";
            break;
        }
    }
    return text;
}

}  // namespace

TRunnerResult RunRunner(const std::function<void()>& beforeExec)
{
    TRunnerResult result;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        result.Stderr = "test: no pipe";
        return result;
    }
    // fork, not vfork or posix_spawn: a child that shares the test's memory
    // until exec would report the test's peak memory as its own.
    pid_t child = ::fork();
    if (child == 0)
        ExecRunner(pipeEnds[1], beforeExec);
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        result.Stderr = "test: cannot start the runner";
        return result;
    }
    result.Stderr = DrainUntilClosed(pipeEnds[0], child);
    ::close(pipeEnds[0]);

    siginfo_t info = {};
    while (::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    result.BytesRead = BytesReadBy(child);
    int status = 0;
    rusage usage = {};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.MaxRssKb = usage.ru_maxrss;
    if (WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.Signal = WTERMSIG(status);
    return result;
}

std::set<std::string> FolderEntries()
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}

std::map<std::string, std::string> WrittenFiles()
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !entry.is_symlink() && name != "Input.txt")
            files[name] = ReadWholeFile(name);
    }
    return files;
}

std::string ReadWholeFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/*
 * Carries the child's text back through a pipe, which the parent reads to its end before it
 * collects the exit status.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

std::optional<std::string> TextFromChild(const std::function<std::string()>& work)
{
    int answer[2];
    if (::pipe(answer) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        const std::string text = work();
        [[maybe_unused]] auto written = ::write(answer[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    // Reading comes before waiting: a child with more text than the pipe holds would block in its
    // write and never exit.
    std::string text;
    char block[256];
    for (ssize_t count; child > 0 && (count = ::read(answer[0], block, sizeof block)) > 0;)
        text.append(block, std::size_t(count));
    ::close(answer[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

#include "core/interrupt.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> InterruptAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int) { InterruptAsked.store(true); }

}  // namespace

void CatchInterrupt()
{
    // A program started in the background of a script ignores Ctrl+C, and
    // goes on ignoring it.
    struct sigaction before = {};
    if (sigaction(SIGINT, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
        return;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The handler goes after its first call, so that a second Ctrl+C ends
    // the program. Files that replace others are written through a
    // temporary file that takes the name once complete, so even then none
    // of those is left half written.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    // Blocked, it would only be seen once the program ends.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
}

bool Interrupted() { return InterruptAsked.load(); }

#include "core/interrupt.h"

#include <atomic>
#include <csignal>
#include <ctime>

namespace {

// A second interrupt this soon after the first is the same Ctrl+C, as a
// wrapper such as timeout passes it on to the program and to its whole
// process group.
constexpr long long SameInterruptNs = 500'000'000;

std::atomic<bool> InterruptAsked{false};
std::atomic<long long> FirstInterruptNs{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<long long>::is_always_lock_free,
              "set from a signal handler");

long long MonotonicNs()
{
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// The first asks the work to stop; a later one ends the program as Ctrl+C
// would have without the handler.
extern "C" void OnInterrupt(int signal)
{
    const long long now = MonotonicNs();
    if (!InterruptAsked.exchange(true)) {
        FirstInterruptNs.store(now);
        return;
    }
    if (now - FirstInterruptNs.load() < SameInterruptNs)
        return;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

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
    // Files that replace others are written through a temporary file that
    // takes the name once complete, so even a second Ctrl+C leaves none of
    // those half written.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    // Blocked, it would only be seen once the program ends.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
}

bool Interrupted() { return InterruptAsked.load(); }

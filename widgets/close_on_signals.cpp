#include "widgets/close_on_signals.h"

#include <QDeadlineTimer>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> ClosingSignals = {SIGINT, SIGTERM, SIGHUP};
// A second signal this soon after the first is the same one, as a wrapper
// such as timeout passes it on to the program and to its whole group.
constexpr long long SameSignalMs = 500;

// [0] written by the handler, [1] read by the event loop.
int SignalSocket[2] = {-1, -1};
std::array<struct sigaction, ClosingSignals.size()> Before = {};
std::array<bool, ClosingSignals.size()> Caught = {};

extern "C" void OnClosingSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!::write(SignalSocket[0], &byte, 1);  // async-signal-safe; full: one is pending already
    errno = saved;
}

long long NowMs() { return QDeadlineTimer::current().deadline(); }

}  // namespace

TCloseOnSignals::TCloseOnSignals(std::function<void()> close, QObject* parent)
    : QObject(parent), close_(std::move(close))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalSocket) != 0)
        return;  // the signals keep what they did
    notifier_ = std::make_unique<QSocketNotifier>(SignalSocket[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Arrived(); });
    for (std::size_t s = 0; s < ClosingSignals.size(); ++s) {
        if (sigaction(ClosingSignals[s], nullptr, &Before[s]) != 0 || Before[s].sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnClosingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        Caught[s] = sigaction(ClosingSignals[s], &action, nullptr) == 0;
    }
    sigset_t closing;
    sigemptyset(&closing);
    for (int signal : ClosingSignals)
        sigaddset(&closing, signal);
    pthread_sigmask(SIG_UNBLOCK, &closing, nullptr);
}

TCloseOnSignals::~TCloseOnSignals()
{
    for (std::size_t s = 0; s < ClosingSignals.size(); ++s)
        if (std::exchange(Caught[s], false))
            sigaction(ClosingSignals[s], &Before[s], nullptr);
    notifier_.reset();
    for (int& end : SignalSocket)
        if (end >= 0)
            ::close(std::exchange(end, -1));
}

void TCloseOnSignals::Arrived()
{
    unsigned char byte = 0;
    int signal = 0;
    while (::read(SignalSocket[1], &byte, 1) == 1)
        signal = byte;
    if (signal == 0)
        return;
    if (closing_) {
        // Asked again while the window still asks about its changes: the
        // program ends as the signal would have ended it.
        if (NowMs() - closingSinceMs_ < SameSignalMs)
            return;
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    closing_ = true;
    closingSinceMs_ = NowMs();
    close_();
    closing_ = false;
}

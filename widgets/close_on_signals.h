// Ctrl+C in the terminal a window was started from, a kill, the terminal
// closed (SIGINT, SIGTERM, SIGHUP): a request to close the window, as the
// user's own, so that unsaved changes are asked about, not lost. The signal
// handler only writes to a socket; the event loop reads it.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

class TCloseOnSignals final : public QObject {
public:
    // Until destroyed, each of those signals calls `close` from the event
    // loop; a signal the program was started ignoring (nohup, a script's
    // background job) stays ignored. One at a time in a program.
    explicit TCloseOnSignals(std::function<void()> close, QObject* parent = nullptr);
    ~TCloseOnSignals() override;
    TCloseOnSignals(const TCloseOnSignals&) = delete;
    TCloseOnSignals& operator=(const TCloseOnSignals&) = delete;

private:
    void Arrived();

    std::function<void()> close_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool closing_ = false;  // the close asked for still asks its question
    long long closingSinceMs_ = 0;
};

// Work that takes longer than a frame, on a thread of its own, while the
// window stays live: its progress and its end reach the window on its own
// thread, and Cancel drops it.
#pragma once

#include "plan/progress.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TBackgroundWork : public QObject {
public:
    // Runs on the worker with a progress function that returns false once
    // cancelled; returns what to do on the window's thread when it has
    // ended (not called when it was cancelled).
    using TWork = std::function<std::function<void()>(const TProgress& progress)>;

    explicit TBackgroundWork(QObject* parent = nullptr);
    ~TBackgroundWork() override;

    // Cancels what runs, waits for it to end and starts `work`.
    void Start(TWork work);
    // Asks the work to stop; what it hands back is dropped. Returns at once.
    void Cancel();
    // Blocks until no work runs.
    void Wait();
    bool Busy() const { return busy_; }

    // On the window's thread: the part done (0 to 1), a few times a second.
    std::function<void(double done)> Progressed;
    // On the window's thread once the work has ended or was cancelled,
    // after what it handed back was done.
    std::function<void()> Ended;

private:
    struct TRun {
        std::atomic<bool> Cancelled{false};
        std::atomic<long long> LastReport{0};
    };
    std::shared_ptr<TRun> run_;
    std::jthread thread_;
    bool busy_ = false;
    int generation_ = 0;
};

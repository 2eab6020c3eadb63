/*
 * Runs one piece of work at a time on a worker thread and posts its progress and end back to this
 * object's thread as queued calls. Starting, and cancelling work that is busy, raise generation_,
 * so a post from an earlier run finds a different number and does nothing. Start and Cancel belong
 * on the object's thread, since busy_ and generation_ are plain fields; the flags shared with the
 * worker are atomics in TRun.
 */
#include "plan_window/background_work.h"

#include <QMetaObject>

#include <chrono>

namespace {

constexpr long long ReportEveryMs = 100;

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TBackgroundWork::TBackgroundWork(QObject* parent) : QObject(parent) {}

TBackgroundWork::~TBackgroundWork()
{
    // Whoever would hear of the end is going.
    Progressed = nullptr;
    // Cleared before Cancel, which would otherwise call it.
    Ended = nullptr;
    Cancel();
    Wait();
}

void TBackgroundWork::Start(TWork work)
{
    Cancel();
    Wait();
    auto run = std::make_shared<TRun>();
    run_ = run;
    busy_ = true;
    const int generation = ++generation_;
    thread_ = std::jthread([this, run, generation, work = std::move(work)] {
        const TProgress progress = [this, run, generation](double done) {
            const long long now = NowMs();
            // Limits the queue: after a report at 1000 ms, the next goes out at 1100 ms or later.
            if (now - run->LastReport >= ReportEveryMs) {
                run->LastReport = now;
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, done] {
                        if (generation == generation_ && Progressed)
                            Progressed(done);
                    },
                    Qt::QueuedConnection);
            }
            return !run->Cancelled;
        };
        std::function<void()> then = work(progress);
        QMetaObject::invokeMethod(
            this,
            [this, run, generation, then = std::move(then)] {
                if (generation != generation_)
                    return;
                busy_ = false;
                if (!run->Cancelled && then)
                    then();
                if (Ended)
                    Ended();
            },
            Qt::QueuedConnection);
    });
}

void TBackgroundWork::Cancel()
{
    if (!run_ || !busy_)
        return;
    run_->Cancelled = true;
    // The window learns at once; the thread ends when the work next asks.
    busy_ = false;
    // Makes the end already queued, or still to come, stale, so Ended is not called twice.
    ++generation_;
    if (Ended)
        Ended();
}

void TBackgroundWork::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

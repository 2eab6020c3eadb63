// How long work reports how far it has got, and learns that it should stop.
#pragma once

#include <functional>

// Called from the thread that started the work with the part done, 0 to 1;
// returns false to stop it. An empty one never stops anything.
using TProgress = std::function<bool(double done)>;

// Work that goes in passes (improve starts over after every move it makes)
// reports a part done that falls back. Take tells which pass a report is
// of: one that falls back by more than half starts the next. Within a pass
// it keeps to the most done, as threads report slightly out of order.
class TPassProgress {
public:
    // Whether `done` is news: then Pass() and Done() say where the work is.
    bool Take(double done)
    {
        if (done < done_ - 0.5)
            ++pass_;
        else if (done < done_)
            return false;
        done_ = done;
        return true;
    }
    int Pass() const { return pass_; }
    double Done() const { return done_; }

private:
    int pass_ = 1;
    double done_ = 0;
};

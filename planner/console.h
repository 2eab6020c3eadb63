// How axismap-plan talks to the person who started it: failures and
// warnings on standard error, the progress of long work there too, and
// Ctrl+C, which stops the work instead of killing the program halfway.
#pragma once

#include "core/interrupt.h"
#include "plan/progress.h"

#include <chrono>
#include <string>

// "axismap-plan: TEXT" on standard error; returns ExitFailed.
int Fail(const std::string& text);
// "axismap-plan: warning: TEXT" on standard error.
void Warn(const std::string& text);

// Says that the work was stopped and that nothing was written; returns
// ExitInterrupted.
int ReportInterrupted();

// The progress of one piece of work, shown on standard error once it has
// taken a second: a bar redrawn in place on a terminal, otherwise a line at
// each new tenth, at most one a second. Work in passes, as improve's, says
// which pass it is in. Its callback returns false once Ctrl+C was pressed.
class TProgressReport {
public:
    explicit TProgressReport(std::string what);
    ~TProgressReport();
    TProgressReport(const TProgressReport&) = delete;
    TProgressReport& operator=(const TProgressReport&) = delete;

    TProgress Callback();

private:
    std::string what_;
    std::chrono::steady_clock::time_point start_;
    bool terminal_;
    bool shown_ = false;
    TPassProgress passes_;
    int lastShown_ = -1;  // per mille on a terminal, tenths otherwise
    std::chrono::steady_clock::time_point lastLine_;

    bool Report(double done);
};

// What a run means for the person who started it, told the same way by the
// runner and the window: the input's title, warnings about input that reads
// but is likely not what was meant, and for a failed run where it failed
// and its message.
#pragma once

#include "app/run_sequence.h"

#include <exception>
#include <string>
#include <vector>

// The title as the window, the pictures and the .vti show it.
inline constexpr std::size_t ShownTitleLimit = 200;

struct TRunReport {
    std::string Folder;      // the working folder the run read and wrote in
    bool InputOpened = false;
    std::string InputTitle;  // line 1 of Input.txt, once it was opened, cut at ShownTitleLimit bytes
    bool GridComputed = false;  // the run filled the error grid, even if it failed later
    std::vector<std::string> Warnings;
    bool Failed = false;
    std::string FailureWhere;    // one line saying where, or empty
    std::string FailureMessage;  // the run's message as shown, full stop included
};

struct TReportOptions {
    // The run's picture is shown or saved (the window always shows it).
    bool PictureShown = true;
};

// The report of a run that has ended: `error` is what ended it, or null.
TRunReport ReportRun(const TRunTrace& trace, const std::exception* error, const TReportOptions& options);

// RunOnce with its report, which is complete before the run's error, if
// any, goes on to the caller.
void RunAndReport(TWorkState& state, StatusSink& status, PixelSurface& picture,
                  const TReportOptions& options, TRunReport& report);

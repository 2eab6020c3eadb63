/*
 * Prints failures, warnings and progress on standard error, which keeps standard output for the
 * answers. A TProgressReport hands out a callback that the work calls with its share done;
 * Report() decides whether that is worth showing, and its return value is what tells the work to
 * stop. The callback points at the report, so the report must outlive the work.
 */
#include "planner/console.h"

#include "app/option_table.h"
#include "planner/plan_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace {

// Work shorter than this shows no progress.
constexpr std::chrono::seconds QuietWork{1};
constexpr std::chrono::seconds LongestSilence{60};
constexpr int BarWidth = 30;

}  // namespace

int Fail(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", PlanProgram, text.c_str());
    return ExitFailed;
}

void Warn(const std::string& text) { std::fprintf(stderr, "%s: warning: %s\n", PlanProgram, text.c_str()); }

int ReportInterrupted()
{
    std::fprintf(stderr, "%s: stopped by Ctrl+C; nothing was written\n", PlanProgram);
    return ExitInterrupted;
}

namespace {

// A terminal that can redraw a line: not one that says it cannot (TERM=dumb,
// as in an editor's shell buffer).
bool RedrawingTerminal()
{
    const char* term = std::getenv("TERM");
    return isatty(STDERR_FILENO) == 1 && !(term != nullptr && std::string_view(term) == "dumb");
}

}  // namespace

TProgressReport::TProgressReport(std::string what)
    : what_(std::move(what)), start_(std::chrono::steady_clock::now()), terminal_(RedrawingTerminal())
{
}

TProgressReport::~TProgressReport()
{
    // The bar's line is cleared for what is printed next.
    if (shown_ && terminal_)
        std::fputs("\r\033[K", stderr);
}

TProgress TProgressReport::Callback()
{
    return [this](double done) { return Report(done); };
}

bool TProgressReport::Report(double done)
{
    if (Interrupted())
        return false;
    // Read before Take(), which may begin a new pass; what was shown last then no longer counts,
    // and the new pass shows its progress from the start.
    const int pass = passes_.Pass();
    if (!passes_.Take(std::clamp(done, 0.0, 1.0)))
        return true;
    if (passes_.Pass() != pass)
        lastShown_ = -1;
    if (!shown_ && std::chrono::steady_clock::now() - start_ < QuietWork)
        return true;
    shown_ = true;
    done = passes_.Done();
    const std::string what = passes_.Pass() == 1 ? what_ : what_ + ", pass " + std::to_string(passes_.Pass());
    if (terminal_) {
        const int perMille = int(done * 1000);
        // Redraws only when the whole percent changes: after 437 per mille (43%) the next is 440.
        // The test for -1 is needed because -1 / 10 is 0 and would pass for 0% already drawn.
        if (perMille / 10 == lastShown_ / 10 && lastShown_ >= 0)
            return true;
        lastShown_ = perMille;
        const int filled = int(std::lround(done * BarWidth));
        std::fprintf(stderr, "\r%s: %s [%s%s] %3d%%", PlanProgram, what.c_str(), std::string(filled, '#').c_str(),
                     std::string(BarWidth - filled, ' ').c_str(), perMille / 10);
    } else {
        // A line each tenth, and in long work at least one a minute.
        const int tenth = int(done * 10);
        const auto now = std::chrono::steady_clock::now();
        const bool silentLong = lastShown_ >= 0 && now - lastLine_ >= LongestSilence;
        if ((tenth == lastShown_ && !silentLong) || (lastShown_ >= 0 && now - lastLine_ < QuietWork))
            return true;
        lastShown_ = tenth;
        lastLine_ = now;
        // A line printed only to break a long silence gives the exact percent, as the tenth would
        // repeat the line before: at 0.437 it says 43%, not 40%.
        const int percent = silentLong ? int(done * 100) : tenth * 10;
        std::fprintf(stderr, "%s: %s: %d%% done\n", PlanProgram, what.c_str(), percent);
    }
    std::fflush(stderr);
    return true;
}

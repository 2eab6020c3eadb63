/*
 * Puts bytes through the reader twice and judges the texts that come out. CheckInputReport first
 * runs CheckInput; if the input reads and its grid is within CheckedRunGridLimit, it then calls
 * RunAndReport with status and picture discarded. Both calls work on the caller's TWorkState, and
 * the limit is tested on the GridSize found there after the check, so the check has to come first.
 * Both reports go through ReportProblem, and the first broken rule ends the work with its text.
 */
#include "support/input_report_check.h"

#include "app/input_check.h"
#include "app/run_report.h"
#include "support/input_run_check.h"
#include "support/scratch_folder.h"
#include "support/silent_status.h"

#include <exception>
#include <unistd.h>
#include <vector>

namespace {

bool IsSliceFileName(const std::string& text)
{
    // One axis letter, three characters that are not looked at, then ".txt" at offset 4; more text
    // may follow, as a warning goes on after the name. The size test has to come first, because
    // compare throws when its position lies past the end.
    return text.size() >= 8 && (text[0] == 'X' || text[0] == 'Y' || text[0] == 'Z') &&
           text.compare(4, 4, ".txt") == 0;
}

std::string ReportProblem(const TRunReport& report, const char* what)
{
    for (const std::string& warning : report.Warnings) {
        if (!warning.starts_with("Input.txt") && !IsSliceFileName(warning))
            return std::string(what) + " warning names neither Input.txt nor a slice file: " + warning;
        if (std::string problem = ShownLineProblem(warning); !problem.empty())
            return std::string(what) + " warning " + problem;
    }
    // Unequal when exactly one of the two holds, so this catches both a silent failure and a
    // message without one.
    if (report.Failed != !report.FailureMessage.empty())
        return std::string(what) + " report fails without a message, or has one without failing";
    if (report.Failed && !report.FailureWhere.starts_with("Input.txt line "))
        return std::string(what) + " failure says no line of Input.txt: '" + report.FailureWhere + "' for " +
               report.FailureMessage;
    return ShownLineProblem(report.FailureWhere);
}

// The reading refused for a passing hold on Input.txt (input_run_check.h).
bool HeldAtReading(const TRunReport& report)
{
    return report.Failed && report.FailureWhere.starts_with("Input.txt: another program holds it");
}

// The two overloads let PastPassingHolds find the report in either kind of result.
const TRunReport& ReportOf(const TInputCheck& check) { return check.Report; }
const TRunReport& ReportOf(const TRunReport& report) { return report; }

// `attempt` (which reads Input.txt and reports) again while such a hold
// lasts; one that stays is left in the report, to be found wrong.
template <class TAttempt>
auto PastPassingHolds(const TAttempt& attempt)
{
    auto result = attempt();
    // The first attempt comes before any wait, and the count bounds the rest. A hold that outlasts
    // it stays in the result, where "Input.txt: another..." fails the "Input.txt line " test of
    // ReportProblem.
    for (int waited = 1; HeldAtReading(ReportOf(result)) && waited <= PassingHoldMilliseconds; ++waited) {
        ::usleep(1000);
        result = attempt();
        if (!HeldAtReading(ReportOf(result)))
            NotePassingHold("Input.txt", waited);
    }
    return result;
}

}  // namespace

std::string ShownLineProblem(const std::string& line)
{
    // The byte is unsigned because UTF-8 bytes from 0x80 up would be negative in a signed char and
    // count as below the space.
    for (unsigned char byte : line)
        if (byte < ' ' || byte == 0x7F)
            return "carries control byte " + std::to_string(int(byte)) + ": " + line;
    return {};
}

std::string CheckInputReport(std::string_view bytes, TWorkState& state)
{
    try {
        TScratchFolder::WriteFile("Input.txt", bytes);
    } catch (const std::exception& error) {
        return error.what();
    }
    const TInputCheck check = PastPassingHolds([&] { return CheckInput(state, {.PictureShown = true}); });
    if (std::string problem = ReportProblem(check.Report, "checked"); !problem.empty())
        return problem;
    if (check.Report.Failed != check.Lines.empty())
        return "an input that reads is described, one that does not is not";
    for (const std::string& line : check.Lines)
        if (std::string problem = ShownLineProblem(line); !problem.empty())
            return "described line " + problem;
    if (check.Report.Failed || state.GridSize > CheckedRunGridLimit)
        return {};

    const TRunReport report = PastPassingHolds([&] {
        TSilentStatus status;
        TDiscardingSurface picture;
        // A new report for each attempt, so that nothing from a refused one is left in the next.
        // It is filled by reference and outlives a throw from RunAndReport, which is why the
        // exception itself can be dropped.
        TRunReport run;
        try {
            RunAndReport(state, status, picture, {.PictureShown = true}, run);
        } catch (const std::exception&) {
        }
        return run;
    });
    return ReportProblem(report, "run's");
}

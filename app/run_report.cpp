#include "app/run_report.h"

#include "app/failure_context.h"
#include "app/input_warnings.h"
#include "core/run_error.h"

#include <filesystem>
#include <system_error>

namespace {

std::string WorkingFolder()
{
    std::error_code failed;
    std::filesystem::path folder = std::filesystem::current_path(failed);
    return failed ? std::string() : folder.string();
}

// Input warnings hold for whatever was read; those about the values only once
// all of them were read. Files beyond the grid matter once the run's own were
// written, or, when only the input is checked, as the ones a run would leave.
std::vector<std::string> RunWarnings(const TRunTrace& trace, bool failed, const TReportOptions& options)
{
    const bool inputRead = !failed || trace.Step != TRunStep::ReadInput;
    const TInput& input = trace.Reading.Input;
    std::vector<std::string> warnings =
        InputWarnings(input, {.InputRead = inputRead, .PictureShown = options.PictureShown});
    const bool slicesDone = !failed || trace.Step > TRunStep::WriteSliceFiles;
    if (slicesDone) {
        if (std::string leftover = LeftoverSliceWarning(input.GridSize); !leftover.empty())
            warnings.push_back(leftover);
    }
    return warnings;
}

}  // namespace

TRunReport ReportRun(const TRunTrace& trace, const std::exception* error, const TReportOptions& options)
{
    TRunReport report;
    report.Folder = WorkingFolder();
    report.InputOpened = trace.Reading.Opened;
    report.InputTitle = trace.Reading.Input.Title.substr(0, ShownTitleLimit);
    report.GridComputed = error == nullptr || trace.Step > TRunStep::ComputeErrorGrid;
    report.Warnings = RunWarnings(trace, error != nullptr, options);
    if (error != nullptr) {
        report.Failed = true;
        report.FailureWhere = FailureWhere(trace, *error, report.Folder);
        report.FailureMessage = WithFullStop(error->what());
    }
    return report;
}

void RunAndReport(TWorkState& state, StatusSink& status, PixelSurface& picture,
                  const TReportOptions& options, TRunReport& report)
{
    TRunTrace trace;
    try {
        RunOnce(state, status, picture, &trace);
    } catch (const std::exception& error) {
        report = ReportRun(trace, &error, options);
        throw;
    }
    report = ReportRun(trace, nullptr, options);
}

#include "app/run_report.h"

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

}  // namespace

TRunReport ReportRun(const TWorkState&, const TRunTrace& trace, const std::exception* error,
                     const TReportOptions&)
{
    TRunReport report;
    report.Folder = WorkingFolder();
    report.InputOpened = trace.Input.Opened;
    report.InputTitle = trace.Input.Title;
    if (error != nullptr) {
        report.Failed = true;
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
        report = ReportRun(state, trace, &error, options);
        throw;
    }
    report = ReportRun(state, trace, nullptr, options);
}

#include "runner/exports.h"

#include "output/grid_planes.h"
#include "output/summary_table.h"
#include "output/vti_file.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// What went wrong writing an export, or empty.
std::string Problem(const std::function<void()>& write)
{
    try {
        write();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// A Qt-free export written while the pictures are saved: on a thread of its
// own where one can be had, else at once.
class TExportJob {
public:
    explicit TExportJob(std::function<void()> write) : write_(std::move(write))
    {
        if (!write_)
            return;
        try {
            thread_ = std::jthread([this] { problem_ = Problem(write_); });
        } catch (const std::system_error&) {
            problem_ = Problem(write_);
        }
    }
    TExportJob(const TExportJob&) = delete;
    TExportJob& operator=(const TExportJob&) = delete;

    std::string Finish()
    {
        if (thread_.joinable())
            thread_.join();
        return problem_;
    }

private:
    std::function<void()> write_;
    std::string problem_;
    std::jthread thread_;  // last: joined before the rest goes
};

// A region that misses the grid leaves the summary its k = all rows with no
// points: written all the same, so that a script finds the file, and said.
void WarnOfAnEmptyRegion(const TRunnerOptions& options, const TWorkState& state)
{
    const int n = CoveredGridSize(state);
    if (options.Quiet || options.Summary.empty() || !options.Region || n <= 0 || ClippedToGrid(*options.Region, n))
        return;
    std::fprintf(stderr,
                 "axismap-run: warning: the region %s lies outside grid %d (indices 0 to %d): the summary counts "
                 "no points\n",
                 GridBoxText(*options.Region).c_str(), n, n - 1);
}

}  // namespace

bool WriteExports(const TRunnerOptions& options, TPictureOutput* pictures, const TWorkState& state,
                  const TRunReport& report, std::vector<std::string>& written)
{
    WarnOfAnEmptyRegion(options, state);
    TExportJob grid(options.Vti.empty() ? std::function<void()>()
                                        : [&] { WriteVtiFile(options.Vti, state, report.InputTitle); });
    std::string summaryText;  // for standard output
    TExportJob summary(options.Summary.empty() ? std::function<void()>() : [&] {
        if (options.SummaryToOutput())
            summaryText = SummaryTable(state, options.Threshold, options.Region);
        else
            WriteSummaryTable(options.Summary, state, options.Threshold, options.Region);
    });
    std::string pictureProblem, annotatedProblem;
    if (!options.Picture.empty())
        pictureProblem = pictures->Save(options.Picture);
    if (!options.Annotated.empty())
        annotatedProblem = pictures->SaveAnnotated(options.Annotated, state, report.InputTitle);

    const struct {
        const char* What;
        const std::string& File;
        std::string Problem;
    } outcomes[] = {
        {"picture", options.Picture, pictureProblem},
        {"annotated picture", options.Annotated, annotatedProblem},
        {"grid", options.Vti, grid.Finish()},
        {"summary", options.Summary, summary.Finish()},
    };
    std::fputs(summaryText.c_str(), stdout);
    bool allWritten = true;
    for (const auto& outcome : outcomes) {
        if (outcome.File.empty())
            continue;
        if (outcome.Problem.empty()) {
            written.push_back(outcome.File);
            continue;
        }
        std::fprintf(stderr, "axismap-run: cannot write the %s to %s: %s\n", outcome.What, outcome.File.c_str(),
                     outcome.Problem.c_str());
        allWritten = false;
    }
    return allWritten;
}

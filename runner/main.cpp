// axismap-run: one run in the working directory, without a window.
#include "app/input_check.h"
#include "app/run_report.h"
#include "core/folder_lock.h"
#include "core/interrupt.h"
#include "core/run_error.h"
#include "core/work_state.h"
#include "output/pixel_surface.h"
#include "output/slice_files.h"
#include "runner/exports.h"
#include "runner/options.h"
#include "runner/output_paths.h"
#include "runner/picture_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Succeeded = ExitSucceeded;
constexpr int RunFailed = ExitFailed;

// Every refusal before the run goes through here, including a folder that cannot be entered, so a
// script sees them all with the status of a bad option.
int ReportBadOption(const std::string& problem) { return Finish(BadOption("axismap-run", problem)); }

// "--picture, --vti and --summary"
std::string ListOf(const std::vector<std::string>& items)
{
    std::string list;
    // The first item is tested before the last one, so a list of one gets neither a comma nor
    // "and".
    for (std::size_t i = 0; i < items.size(); ++i)
        list += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return list;
}

// RunAndReport needs somewhere to send its status texts; without a window they are dropped here.
class TSilentStatus final : public StatusSink {
public:
    void SetText(const std::string&) override {}
};

// Warnings first, then for a failed run where it failed, then its message
// alone on the last line.
void PrintReport(const TRunReport& report, bool quiet)
{
    // Quiet holds back the warnings only: the lines about a failure below are printed either way.
    if (!quiet)
        for (const std::string& warning : report.Warnings)
            std::fprintf(stderr, "axismap-run: warning: %s\n", warning.c_str());
    if (!report.Failed)
        return;
    if (!report.FailureWhere.empty())
        std::fprintf(stderr, "%s\n", report.FailureWhere.c_str());
    std::fprintf(stderr, "%s\n", report.FailureMessage.c_str());
}

// Runs before the interrupt handler and the folder lock are set up, so a check does not wait for
// another run in the folder. What was read goes to standard output, warnings and failures to
// standard error.
int CheckOnly(const TRunnerOptions& options)
{
    // Exports given along with --check are no error, only left out. One option reads "the file of
    // --vti is not written", two read "the files of --picture and --vti are not written".
    if (const std::vector<std::string> asked = options.ExportsAsked(); !asked.empty() && !options.Quiet)
        std::fprintf(stderr, "axismap-run: warning: --check writes nothing: the file%s of %s %s not written\n",
                     asked.size() > 1 ? "s" : "", ListOf(asked).c_str(), asked.size() > 1 ? "are" : "is");
    const TInputCheck check = CheckInput(WorkState(), {.PictureShown = options.WantsPictures()});
    PrintReport(check.Report, options.Quiet);
    if (check.Report.Failed)
        return RunFailed;
    for (const std::string& line : check.Lines)
        std::printf("%s\n", line.c_str());
    return Succeeded;
}

void PrintDone(const std::vector<std::string>& written)
{
    const TWorkState& state = WorkState();
    std::string also;
    // The names continue the phrase about the slice files, so even a single name needs a joining
    // word. Grid 100 with a.png and b.vti gives "wrote 300 slice files, a.png and b.vti."
    for (std::size_t w = 0; w < written.size(); ++w)
        also += (w + 1 == written.size() ? " and " : ", ") + written[w];
    std::printf("Grid %d, %d reference points: wrote %d slice files%s.\n", state.GridSize, state.RefCount,
                3 * (state.GridSize > 0 ? state.GridSize : 0), also.c_str());
}

// Turns a count into a name, taking the files as written axis by axis. With 142 of 300 written,
// last is 141 and perAxis 100, so it names axis 1, slice 41. It needs at least one file written
// and a FileCount of 3 or more, else it would divide by zero or name slice -1.
std::string LastFileWritten(const TRunInterrupted& stopped)
{
    const int perAxis = stopped.FileCount / 3, last = stopped.FilesWritten - 1;
    return SliceFileName(last / perAxis, last % perAxis);
}

// Ctrl+C came between two files: the files before are this run's and whole,
// the others as they were.
int ReportInterrupted(const TRunInterrupted& stopped)
{
    std::string done = "no slice file was written";
    // The full count is tested first, since it is above 0 as well and would otherwise be told as a
    // partial run.
    if (stopped.FilesWritten == stopped.FileCount)
        done = "the slice files were written, the exports were not";
    else if (stopped.FilesWritten > 0)
        done = std::to_string(stopped.FilesWritten) + " of the " + std::to_string(stopped.FileCount) +
               " slice files " + (stopped.FilesWritten == 1 ? "was" : "were") + " written (X000.txt to " +
               LastFileWritten(stopped) + "); the rest are not this run's";
    std::fprintf(stderr, "axismap-run: stopped by Ctrl+C: %s\n", done.c_str());
    return ExitInterrupted;
}

int RunAndExport(const TRunnerOptions& options, TPictureOutput* pictures)
{
    // Takes the drawing when no picture was asked for, so that the run has a surface in either
    // case.
    TDiscardingSurface discarded;
    PixelSurface& picture = pictures != nullptr ? pictures->Surface() : discarded;
    TSilentStatus status;
    TRunReport report;
    // The report is filled by reference, so warnings gathered before an exception are still
    // printed by the handler below.
    try {
        RunAndReport(WorkState(), status, picture, {.PictureShown = pictures != nullptr}, report);
    } catch (const TRunInterrupted& stopped) {
        return ReportInterrupted(stopped);
    } catch (const std::exception& error) {
        // A message the run has already put into the report is kept; the exception's own text only
        // fills an empty one.
        if (report.FailureMessage.empty())
            report.FailureMessage = WithFullStop(error.what());
        report.Failed = true;
        PrintReport(report, options.Quiet);
        return RunFailed;
    }
    PrintReport(report, options.Quiet);
    // Ctrl+C may come after the last slice file. The exports are then skipped, and passing the
    // same number twice picks the message that only they are missing. With no exports asked for,
    // nothing is left to stop and the run counts as a success.
    if (const int files = 3 * std::max(WorkState().GridSize, 0); Interrupted() && !options.ExportsAsked().empty())
        return ReportInterrupted({files, files});
    std::vector<std::string> written;
    // WriteExports has already told each failure on standard error, so only the exit status is
    // left to set.
    if (!WriteExports(options, pictures, WorkState(), report, written))
        return RunFailed;
    // Standard output that carries the summary carries nothing else.
    if (isatty(STDOUT_FILENO) && !options.SummaryToOutput())
        PrintDone(written);
    return Succeeded;
}

// The order of the steps matters: options, picture output, file names, change of folder, then the
// check or the locked run. All that can be refused as a bad option is refused before the run
// starts.
int RunnerMain(int argc, char** argv)
{
    TRunnerOptions options;
    if (const TCommandLineEnd end = ParseOptions(ArgumentsOf(argc, argv), options); end.Ends())
        return Finish(end);

    // Made before the file names are checked, because PrepareOutputs asks it whether it can write
    // the format of a picture's name.
    std::unique_ptr<TPictureOutput> pictures;
    if (options.WantsPictures()) {
        TOutcome<std::unique_ptr<TPictureOutput>> created = CreatePictureOutput(argv[0]);
        if (!created)
            return ReportBadOption(created.Why() + ": --picture and --annotated are not available");
        pictures = std::move(created).Value();
    }
    const TPictureFormatCheck pictureFormat = [&](const std::string& file) {
        return pictures ? pictures->FormatProblem(file) : std::string();
    };
    // Must come before chdir: it rewrites the export names as paths from the starting folder,
    // which would otherwise be looked for inside the -C folder.
    if (std::string problem = PrepareOutputs(options, pictureFormat); !problem.empty())
        return ReportBadOption(problem);
    if (!options.Folder.empty() && ::chdir(options.Folder.c_str()) != 0)
        return ReportBadOption("cannot work in the folder '" + options.Folder + "': " + std::strerror(errno));

    if (options.Check)
        return CheckOnly(options);
    // Set up before the lock is taken, so that Ctrl+C during the wait is noticed and ends with its
    // own message.
    CatchInterrupt();
    // Another run here would mix its slice files with this one's; a viewer
    // reading them would keep one from being written.
    const TFolderLock lock = TFolderLock::Take("", [&options] {
        if (!options.Quiet)
            std::fprintf(stderr, "axismap-run: waiting for another program at work on this folder's files to end\n");
    });
    // An interrupt with the lock held is left to the run itself, which reports how many files it
    // wrote.
    if (Interrupted() && !lock.Held()) {
        std::fprintf(stderr, "axismap-run: stopped by Ctrl+C while waiting: nothing was written\n");
        return ExitInterrupted;
    }
    // The lock lives until this call returns, so it covers the exports as well as the slice files.
    return RunAndExport(options, pictures.get());
}

}  // namespace

// RunnerMain has returned before WithStandardOutputWritten starts, as its status is an argument;
// the lock is released and everything has been printed by then.
int main(int argc, char** argv) { return WithStandardOutputWritten("axismap-run", RunnerMain(argc, argv)); }

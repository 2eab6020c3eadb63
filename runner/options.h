// The runner's command line: what is asked for, read without touching the
// file system (the folder and the files' names are checked later, in
// output_paths).
#pragma once

#include "app/option_table.h"
#include "output/grid_box.h"
#include "output/summary_table.h"

#include <optional>
#include <string>
#include <vector>

// --summary's name for standard output.
inline constexpr const char* SummaryToStandardOutput = "-";

struct TRunnerOptions {
    bool Check = false;  // read Input.txt only, write nothing
    bool Quiet = false;  // no warnings
    std::string Folder;  // -C: work in this folder; empty: the working folder
    // Files to write besides the slice files; empty: not asked for.
    std::string Picture, Annotated, Vti, Summary;
    double Threshold = DefaultShareThreshold;  // the summary's share counts values at or below it
    std::optional<TGridBox> Region;  // the part of the grid the summary counts; none: all of it

    bool WantsPictures() const { return !Picture.empty() || !Annotated.empty(); }
    bool SummaryToOutput() const { return Summary == SummaryToStandardOutput; }
    // The options of the files besides the slice files that were asked
    // for: "--picture", "--summary".
    std::vector<std::string> ExportsAsked() const;
};

// The option table; its readers fill `options`.
TCommand RunnerCommand(TRunnerOptions& options);

// Fills `options` from the arguments after the program's name. Ends with
// the usage or the version, or with exit status 2 and why the command line
// is refused.
TCommandLineEnd ParseOptions(const std::vector<std::string>& arguments, TRunnerOptions& options);

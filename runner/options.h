// The runner's command line: what is asked for, read without touching the
// file system. Every option with a value takes it as the next argument or
// after "=" (--picture maps.png, --picture=maps.png; -C DIR or -CDIR).
#pragma once

#include <string>
#include <vector>

struct TRunnerOptions {
    bool Help = false;
    bool Version = false;
    bool Check = false;  // read Input.txt only, write nothing
    bool Quiet = false;  // no warnings
    std::string Folder;  // -C: work in this folder; empty: the working folder
    // Files to write besides the slice files; empty: not asked for.
    std::string Picture, Annotated, Vti, Summary;
    double Threshold = 0.1;  // the summary's share counts values at or below it

    bool WantsPictures() const { return !Picture.empty() || !Annotated.empty(); }
};

// Fills `options` from the arguments after the program name. Returns what
// is wrong with them, or an empty string.
std::string ParseOptions(const std::vector<std::string>& arguments, TRunnerOptions& options);

// The usage text --help prints.
extern const char* const RunnerUsage;

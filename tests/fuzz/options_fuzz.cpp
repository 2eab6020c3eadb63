// libFuzzer target: any command line (the bytes cut into arguments at each
// NUL), read by each program's option table (the runner's, the viewer's, the
// window's and the planner's), either ends the program with a status and a
// message or gives options that hold: no file or folder name empty or
// looking like an option, a finite threshold above 0, a region lowest first,
// a view within its ranges, a plan's verb with what it needs, anchors to
// keep each once.
#include "app/command_line.h"
#include "output/map_rows.h"
#include "planner/plan_command.h"
#include "runner/options.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Broken(const char* rule)
{
    std::fprintf(stderr, "options_fuzz: %s\n", rule);
    std::abort();
}

void CheckName(const std::string& name)
{
    if (!name.empty() && name[0] == '-')
        Broken("a name that looks like an option was taken");
}

// Whether `errors` starts with "PROGRAM: ", or for a program with verbs
// with "PROGRAM VERB: " for one of the verbs given.
bool NamesProgram(const std::string& errors, const std::string& program, const std::vector<std::string>& verbs)
{
    if (errors.starts_with(program + ": "))
        return true;
    for (const std::string& verb : verbs)
        if (errors.starts_with(program + " " + verb + ": "))
            return true;
    return false;
}

// 0 with the usage or version, 1 (an unusable folder), 2 with a message that
// names the program (and the verb given) and where to find the options.
void CheckEnd(const TCommandLineEnd& end, const std::string& program, bool folderChecked,
              const std::vector<std::string>& verbs = {})
{
    if (end.Exit == ExitSucceeded && (end.Output.empty() || !end.Errors.empty()))
        Broken("an exit 0 without the usage or version");
    if (end.Exit == ExitFailed && (!folderChecked || !NamesProgram(end.Errors, program, verbs)))
        Broken("an exit 1 that is no folder's problem");
    if (end.Exit == ExitBadOption &&
        (!NamesProgram(end.Errors, program, verbs) || !end.Errors.ends_with(" --help' for the options.\n")))
        Broken("a refusal without the program's name or the way to its options");
    if (end.Exit < -1 || end.Exit > ExitBadOption)
        Broken("an exit status outside 0 to 2");
}

void CheckRunner(const std::vector<std::string>& arguments)
{
    TRunnerOptions options;
    const TCommandLineEnd end = ParseOptions(arguments, options);
    CheckEnd(end, "axismap-run", false);
    if (end.Ends())
        return;
    for (const std::string* name : {&options.Folder, &options.Picture, &options.Annotated, &options.Vti,
                                    &options.Summary})
        CheckName(*name);
    if (!std::isfinite(options.Threshold) || !(options.Threshold > 0))
        Broken("a threshold that is not a finite number above 0");
    if (options.Region) {
        const TGridBox& box = *options.Region;
        if (box.I0 > box.I1 || box.J0 > box.J1 || box.K0 > box.K1)
            Broken("a region that runs backwards");
        if (options.Summary.empty())
            Broken("a region without a summary");
    }
}

void CheckViewer(const std::vector<std::string>& arguments)
{
    const TViewerCommandLine line = ReadViewerCommandLine(arguments);
    CheckEnd(line, "axismap-view", true);
    if (line.Ends())
        return;
    CheckName(line.ExportFile);
    if (line.Row && (*line.Row < 0 || *line.Row >= MapRowCount))
        Broken("a map row outside the table");
    if (line.Slice && (*line.Slice < 0 || *line.Slice >= MaxGridSize))
        Broken("a slice outside the grid's limit");
    if (line.Zoom && (*line.Zoom < 1 || *line.Zoom > MaxViewerZoom))
        Broken("a zoom outside 1 to 32");
}

bool IsPlannerVerb(const std::string& word)
{
    return word == "score" || word == "compare" || word == "suggest" || word == "improve" || word == "robust" ||
           word == "new" || word == "add";
}

bool PositiveFinite(double value) { return std::isfinite(value) && value > 0; }

void CheckPlanner(const std::vector<std::string>& arguments)
{
    TPlanCommandLine line;
    const TCommandLineEnd end = ReadPlanCommandLine(arguments, line);
    // A verb's refusals name it. The verb need not come first: after a
    // folder, the parser still takes it as the verb and refuses in its name.
    std::vector<std::string> given;
    for (const std::string& word : arguments)
        if (IsPlannerVerb(word))
            given.push_back(word);
    CheckEnd(end, "axismap-plan", false, given);
    if (end.Ends())
        return;
    const std::string& verb = line.Verb;
    if (!verb.empty() && !IsPlannerVerb(verb))
        Broken("a verb that is none of the planner's");
    for (const std::string& folder : line.Folders)
        if (folder.empty())
            Broken("an empty folder name");
    if (verb == "compare" ? line.Folders.size() != 2 : verb != "score" && line.Folders.size() > 1)
        Broken("a verb with more folders than it takes");
    CheckName(line.Write);
    CheckName(line.Vti);
    if (!line.Vti.empty() && line.Vti.size() < 5)
        Broken("a .vti file without a name before its extension");
    if (line.Add < 1 || line.Add > MaxRefPoints)
        Broken("a number of anchors to add outside 1 to 50");
    if (line.Seconds != 0 && !PositiveFinite(line.Seconds))
        Broken("a time limit that is not a finite number above 0");
    for (std::size_t k = 0; k < line.Keep.size(); ++k)
        if (line.Keep[k] < 1 || line.Keep[k] > MaxRefPoints || (k > 0 && line.Keep[k] <= line.Keep[k - 1]))
            Broken("anchors to keep outside 1 to 50, or not each once and rising");
    if (line.Step && !PositiveFinite(*line.Step))
        Broken("a step that is not a finite number above 0");
    if (verb == "new" && (line.Folders.empty() || !PositiveFinite(line.Size[0]) || !PositiveFinite(line.Size[1]) ||
                          !PositiveFinite(line.Size[2])))
        Broken("new without a folder or a size");
    if (verb == "add" && line.List.empty())
        Broken("add without a list");
    if (verb != "add" && !line.List.empty())
        Broken("a list of anchors for a verb that takes none");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1);
    for (size_t b = 0; b < size; ++b) {
        if (data[b] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(char(data[b]));
    }
    CheckRunner(arguments);
    CheckViewer(arguments);
    CheckEnd(ReadWindowCommandLine(arguments), "axismap", true);
    CheckPlanner(arguments);
    return 0;
}

/*
 * Turns the runner's arguments into a TRunnerOptions by way of one table of options. RunnerCommand
 * builds the table, and its rows carry readers tied to the members they fill. A reader either
 * stores its value or returns a Problem saying what was needed instead. ParseOptions runs the
 * table over the arguments and then checks the one rule that spans two options. Whether folders
 * and files can be used is not asked here, so parsing gives the same result in any folder.
 */
#include "runner/options.h"

#include "output/map_rows.h"


namespace {

// A file name, or "-" for standard output, where a script reads it.
TValueReader SummaryInto(std::string& summary)
{
    // The "-" is stored as it stands, because SummaryToOutput later compares the member with that
    // same text.
    return [&summary](const std::string& value) -> TOutcome<void> {
        if (value == SummaryToStandardOutput) {
            summary = value;
            return {};
        }
        // NameInto makes a reader, which is called at once with this value, so a summary's file
        // name meets the same rules as the other exports' names.
        return NameInto(summary, "a file name")(value);
    };
}

const char* const Program = "axismap-run";

const char* const About =
    "Reads Input.txt in the working folder, computes the axis errors on the grid\n"
    "and writes the slice files X000.txt ... Z099.txt beside it.\n";

const char* const Notes =
    "Nothing but the slice files is written when the run fails. Without a\n"
    "display the pictures are drawn offscreen.\n"
    "Exit status: 0 on success; 1 when the run failed (where and why are\n"
    "printed on standard error, the reason on the last line), --check could\n"
    "not read Input.txt or a file of the options above could not be written;\n"
    "2 for a bad option, found before any file is written; 130 when Ctrl+C\n"
    "stopped the run before its next slice file.\n";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A threshold is a finite number above 0: the values it is compared with
// are.
TValueReader ThresholdInto(double& threshold)
{
    // The lambda outlives this function, so it holds a reference to the caller's variable; that
    // variable has to exist for as long as the reader is used.
    return [&threshold](const std::string& value) -> TOutcome<void> {
        const std::optional<double> number = PositiveNumber(value);
        if (!number)
            return Problem("needs a finite number above 0, not " + Quoted(value));
        // Stored only once the value has passed, so a refused one leaves the default in place.
        threshold = *number;
        return {};
    };
}

TValueReader RegionInto(std::optional<TGridBox>& region)
{
    // Only the form of the box is judged here. The grid's size is not known until the run, so a
    // box that reaches past the grid, or misses it, is accepted and dealt with when the summary is
    // written.
    return [&region](const std::string& value) -> TOutcome<void> {
        const TOutcome<TGridBox> box = ReadGridBox(value);
        if (!box)
            return Problem("takes I0:I1,J0:J1,K0:K1, whole grid indices, not " + Quoted(value) + ": " +
                           box.Why());
        region = box.Value();
        return {};
    };
}

}  // namespace

// "--summary -" is listed too, since its name is not empty: --check then warns about it, and
// Ctrl+C after the slice files counts it as an export not written.
std::vector<std::string> TRunnerOptions::ExportsAsked() const
{
    std::vector<std::string> asked;
    // The order here is the order in which messages list the options, and it matches the one in
    // which WriteExports reports failures. The pointers spare copies of the names and are used
    // only within this call.
    const std::pair<const char*, const std::string*> files[] = {
        {"--picture", &Picture}, {"--annotated", &Annotated}, {"--vti", &Vti}, {"--summary", &Summary}};
    for (const auto& [option, file] : files)
        if (!file->empty())
            asked.push_back(option);
    return asked;
}

// The table's readers write straight into `options`, so it must outlive the returned TCommand.
TCommand RunnerCommand(TRunnerOptions& options)
{
    const TValueReader folder = NameInto(options.Folder, "a folder");
    // A row holds the option's spellings, the word for its value, the help text, what the value
    // has to be, and the reader. Options that take no value leave both texts about it empty and
    // use FlagInto.
    return {
        .Name = Program,
        .About = About,
        .Options =
            {
                {{"-C", "--folder"}, "DIR",
                 "read Input.txt from DIR and write the slice files there; the files of the options below are "
                 "named relative to the folder axismap-run started in",
                 "a folder", folder},
                {{"--picture"}, "FILE",
                 "also save the map picture (1200 x 600); its format follows the extension: .png, .jpg, .bmp, ...",
                 "a file name", NameInto(options.Picture, "a file name")},
                {{"--annotated"}, "FILE",
                 "also save the maps for reports: row names, slices, colour scale, tile axes and a header; "
                 "its format follows the extension as for --picture",
                 "a file name", NameInto(options.Annotated, "a file name")},
                {{"--vti"}, "FILE.vti",
                 "also save the whole grid for ParaView or VisIt (VTK image data: arrays " +
                     MapRowWordList("and") + ")",
                 "a file name", NameInto(options.Vti, "a file name")},
                {{"--summary"}, "FILE.csv",
                 "also save the points, min, median, p95, max and the share of values at or below T for each "
                 "axis and slice (- for standard output)",
                 "a file name", SummaryInto(options.Summary)},
                {{"--threshold"}, "T", "the summary's threshold, a number above 0 (default 0.1)",
                 "a number above 0", ThresholdInto(options.Threshold)},
                {{"--region"}, "I0:I1,J0:J1,K0:K1",
                 "count in the summary only the grid points from I0 to I1 along i, J0 to J1 along j and K0 to "
                 "K1 along k (grid indices, ends included, clipped to the grid; one number K stands for K:K)",
                 "I0:I1,J0:J1,K0:K1", RegionInto(options.Region)},
                {{"--check"}, "",
                 "read Input.txt only: print what was read, the warnings and the values this error scale allows; "
                 "write nothing",
                 "", FlagInto(options.Check)},
                {{"-q", "--quiet"}, "", "print no warnings, nor that the run waits for another in its folder", "", FlagInto(options.Quiet)},
            },
        .Notes = Notes,
    };
}

// Values are stored while the line is being read, so after a refusal `options` may be partly
// filled; the caller has to test Ends() before using it.
TCommandLineEnd ParseOptions(const std::vector<std::string>& arguments, TRunnerOptions& options)
{
    TCommandLineEnd end = ReadCommandLine(RunnerCommand(options), arguments);
    if (end.Ends())
        return end;
    // Tested after the whole line is read, so --region may stand before or after --summary. A
    // summary to standard output satisfies it as well, because "-" is not empty.
    if (options.Region && options.Summary.empty())
        return BadOption(Program, "'--region' limits the summary: give --summary too");
    // Reached only when nothing ended the command line, so the caller sees Ends() false and goes
    // on.
    return end;
}

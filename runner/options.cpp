#include "runner/options.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

const char* const RunnerUsage =
    "Usage: axismap-run [-C DIR | --folder DIR] [--picture FILE] [--annotated FILE.png]\n"
    "                   [--vti FILE.vti] [--summary FILE.csv] [--threshold T]\n"
    "                   [--check] [--quiet] [--help] [--version]\n"
    "Reads Input.txt in the working folder, computes the axis errors on the grid\n"
    "and writes the slice files X000.txt ... Z099.txt beside it.\n"
    "  -C DIR, --folder DIR  read Input.txt from DIR and write the slice files\n"
    "                        there; the files of the options below are named\n"
    "                        relative to the folder axismap-run started in\n"
    "  --picture FILE        also save the map picture (1200 x 600); its format\n"
    "                        follows the extension: .png, .jpg, .bmp, ...\n"
    "  --annotated FILE.png  also save the maps for reports: row names, slices,\n"
    "                        colour scale, tile axes and a header\n"
    "  --vti FILE.vti        also save the whole grid for ParaView or VisIt\n"
    "                        (VTK image data: arrays X, Y, Z and XY)\n"
    "  --summary FILE.csv    also save min, median, p95, max and the share of\n"
    "                        values at or below T for each axis and slice\n"
    "  --threshold T         the summary's threshold (default 0.1)\n"
    "  --check               read Input.txt only: print what was read, the\n"
    "                        warnings and the values this error scale allows;\n"
    "                        write nothing\n"
    "  --quiet               print no warnings\n"
    "  --help                print this help and exit\n"
    "  --version             print the version and exit\n"
    "Options with a value also take the form --option=value.\n"
    "Nothing but the slice files is written when the run fails. Without a\n"
    "display the pictures are drawn offscreen.\n"
    "Exit status: 0 on success; 1 when the run failed (where and why are\n"
    "printed on standard error, the reason on the last line) or --check could\n"
    "not read Input.txt; 2 for a bad option, found before any file is written.\n";

namespace {

enum class TKind { Flag, File, Folder, Number };

struct TOptionForm {
    std::string_view Long;   // "--picture"
    std::string_view Short;  // "-C", or empty
    TKind Kind;
    bool TRunnerOptions::*Flag;
    std::string TRunnerOptions::*Text;
};

const TOptionForm OptionForms[] = {
    {"--help", "-h", TKind::Flag, &TRunnerOptions::Help, nullptr},
    {"--version", "", TKind::Flag, &TRunnerOptions::Version, nullptr},
    {"--check", "", TKind::Flag, &TRunnerOptions::Check, nullptr},
    {"--quiet", "-q", TKind::Flag, &TRunnerOptions::Quiet, nullptr},
    {"--folder", "-C", TKind::Folder, nullptr, &TRunnerOptions::Folder},
    {"--picture", "", TKind::File, nullptr, &TRunnerOptions::Picture},
    {"--annotated", "", TKind::File, nullptr, &TRunnerOptions::Annotated},
    {"--vti", "", TKind::File, nullptr, &TRunnerOptions::Vti},
    {"--summary", "", TKind::File, nullptr, &TRunnerOptions::Summary},
    {"--threshold", "", TKind::Number, nullptr, nullptr},
};

// A name given to an option; one that looks like an option is taken for a
// forgotten name, never for a file.
bool LooksLikeOption(std::string_view text) { return !text.empty() && text[0] == '-'; }

bool ReadNumber(std::string_view text, double& number)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    number = value;
    return true;
}

std::string Needs(const TOptionForm& form)
{
    const char* what = form.Kind == TKind::Folder ? "a folder" : form.Kind == TKind::Number ? "a number" : "a file name";
    return "'" + std::string(form.Long) + "' needs " + what;
}

// The option an argument names, and its value when written "--opt=value"
// or "-CDIR".
const TOptionForm* Match(std::string_view argument, std::string_view& inlineValue, bool& hasInline)
{
    for (const TOptionForm& form : OptionForms) {
        hasInline = false;
        if (argument == form.Long || (!form.Short.empty() && argument == form.Short))
            return &form;
        if (argument.size() > form.Long.size() && argument.starts_with(form.Long) &&
            argument[form.Long.size()] == '=') {
            hasInline = true;
            inlineValue = argument.substr(form.Long.size() + 1);
            return &form;
        }
        if (form.Kind != TKind::Flag && !form.Short.empty() && argument.size() > form.Short.size() &&
            argument.starts_with(form.Short)) {
            hasInline = true;
            inlineValue = argument.substr(form.Short.size());
            return &form;
        }
    }
    return nullptr;
}

}  // namespace

std::string ParseOptions(const std::vector<std::string>& arguments, TRunnerOptions& options)
{
    std::set<std::string_view> given;
    for (std::size_t a = 0; a < arguments.size(); ++a) {
        const std::string_view argument = arguments[a];
        std::string_view value;
        bool hasInline = false;
        const TOptionForm* form = Match(argument, value, hasInline);
        if (form == nullptr)
            return "unknown option '" + std::string(argument) + "'";
        // A flag said twice means the same; a second value would be a guess.
        if (form->Kind != TKind::Flag && !given.insert(form->Long).second)
            return "'" + std::string(form->Long) + "' is given twice";
        if (form->Kind == TKind::Flag) {
            if (hasInline)
                return "'" + std::string(form->Long) + "' takes no value";
            options.*(form->Flag) = true;
            continue;
        }
        if (!hasInline) {
            if (a + 1 == arguments.size())
                return Needs(*form);
            value = arguments[++a];
        }
        if (form->Kind == TKind::Number) {
            if (!ReadNumber(value, options.Threshold))
                return "'" + std::string(form->Long) + "' needs a number, not '" + std::string(value) + "'";
            continue;
        }
        if (value.empty() || LooksLikeOption(value))
            return Needs(*form);
        options.*(form->Text) = std::string(value);
    }
    return {};
}

#include "runner/output_paths.h"

#include "app/output_file_check.h"
#include "output/slice_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TFileOption {
    const char* Name;
    std::string TRunnerOptions::*File;
};

const TFileOption FileOptions[] = {
    {"--picture", &TRunnerOptions::Picture},
    {"--annotated", &TRunnerOptions::Annotated},
    {"--vti", &TRunnerOptions::Vti},
    {"--summary", &TRunnerOptions::Summary},
};

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// "X000.txt" .. "Z999.txt" and "Input.txt": the run's own files.
bool IsRunFileName(const std::string& name)
{
    return name == "Input.txt" || IsSliceFileName(name);
}


// Why -C cannot work in `folder` (given as `given`), or empty.
std::string FolderProblem(const fs::path& folder, const std::string& given)
{
    std::error_code failed;
    const fs::file_status status = fs::status(folder, failed);
    if (fs::is_directory(status))
        return {};
    if (fs::is_regular_file(status))
        return Quoted(given) + " is a file, not a folder; '-C' needs a folder";
    if (fs::exists(status))
        return Quoted(given) + " is no folder; '-C' needs a folder";
    return "no folder " + Quoted(given) + " for '-C'";
}

// Why `path`, given as `file`, cannot take the export of `option`, or empty;
// told with the name as given.
std::string CheckFile(const TFileOption& option, const std::string& file, const fs::path& path,
                      const fs::path& runFolder, const TPictureFormatCheck& pictureFormat)
{
    if (std::string problem = OutputFileProblem(option.Name, file, path); !problem.empty())
        return problem;
    if (const std::string own = OwnFileReplaced(path, runFolder, IsRunFileName); !own.empty())
        return "'" + std::string(option.Name) + " " + file + "' would overwrite the run's own " + own;
    // Any Input.txt is some run's input: one an export made would be read
    // as one by the next run there.
    if (path.filename() == "Input.txt" || ResolvedFile(path).filename() == "Input.txt")
        return "'" + std::string(option.Name) + " " + file + "' names an Input.txt, a run's input, not an export";
    if (option.File == &TRunnerOptions::Vti && LowerCase(path.extension().string()) != ".vti")
        return "'--vti' writes VTK image data, which needs a file name ending in .vti";
    if (option.File == &TRunnerOptions::Picture || option.File == &TRunnerOptions::Annotated)
        return pictureFormat(file);
    return {};
}

}  // namespace

std::string PrepareOutputs(TRunnerOptions& options, const TPictureFormatCheck& pictureFormat)
{
    std::error_code failed;
    const fs::path start = fs::current_path(failed);
    if (failed) {
        // The working folder is gone: nothing can be named from it (a run
        // there fails at once with its own message, writing nothing), but a
        // folder or file named in full still can.
        if (options.Folder.empty())
            return {};
        if (!fs::path(options.Folder).is_absolute())
            return "the working folder is gone, so the folder " + Quoted(options.Folder) + " cannot be found";
        for (const TFileOption& option : FileOptions)
            if (const std::string& file = options.*(option.File); !file.empty() && !fs::path(file).is_absolute())
                return "the working folder is gone, so " + Quoted(file) + " of '" + option.Name +
                       "' cannot be named from it";
    }
    fs::path runFolder = start;
    if (!options.Folder.empty()) {
        runFolder = start / options.Folder;
        if (const std::string problem = FolderProblem(runFolder, options.Folder); !problem.empty())
            return problem;
    }
    std::vector<fs::path> taken;
    for (const TFileOption& option : FileOptions) {
        std::string& file = options.*(option.File);
        if (file.empty() || (option.File == &TRunnerOptions::Summary && options.SummaryToOutput()))
            continue;
        const fs::path path = (start / file).lexically_normal();
        if (std::string problem = CheckFile(option, file, path, runFolder, pictureFormat); !problem.empty())
            return problem;
        for (const fs::path& name : {InResolvedFolder(path), ResolvedFile(path)})
            if (std::find(taken.begin(), taken.end(), name) != taken.end())
                return Quoted(file) + " is named by two options";
        taken.push_back(InResolvedFolder(path));
        taken.push_back(ResolvedFile(path));
        file = path.string();
    }
    return {};
}

/*
 * Tests a path meant for an output file without writing to it. One check puts into words why the
 * path cannot take a file; another names the file of a given folder that writing there would
 * replace. Both look at where a link leads as well as at the path given, and both answer with an
 * empty string when they find nothing.
 */
#include "app/output_file_check.h"

#include "core/file_beside.h"
#include "output/slice_files.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// The folder of `file` as the user would name it.
std::string FolderAsGiven(const std::string& file)
{
    const fs::path folder = fs::path(file).parent_path();
    return folder.empty() ? "." : folder.string();
}

}  // namespace

fs::path InResolvedFolder(const fs::path& path)
{
    std::error_code ignored;
    // Only the folder is resolved; the last name stays as given even when it is itself a link. A
    // bare "map.png" has no parent, so "." stands in and the current folder is put before it.
    return fs::weakly_canonical(path.has_parent_path() ? path.parent_path() : fs::path("."), ignored) /
           path.filename();
}

fs::path ResolvedFile(const fs::path& path)
{
    const TOutcome<fs::path> target = LinkTarget(path);
    // Where the link cannot be followed, the path itself is used. Normalizing comes first so that
    // a "sub/.." is gone before folder and name are split.
    return InResolvedFolder((target ? target.Value() : path).lexically_normal());
}

bool IsPlanFolderFileName(const std::string& name)
{
    return name == "Input.txt" || name == "Room.toml" || IsSliceFileName(name);
}

std::string OwnFileReplaced(const fs::path& path, const fs::path& folder, bool (*isOwn)(const std::string& name))
{
    std::error_code ignored;
    const fs::path resolvedFolder = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, ignored);
    // Either name is enough: a link out.png that leads to the folder's Input.txt yields
    // "Input.txt".
    for (const fs::path& name : {InResolvedFolder(path), ResolvedFile(path)})
        if (name.parent_path() == resolvedFolder && isOwn(name.filename().string()))
            return name.filename().string();
    return {};
}

std::string OutputFileProblem(const std::string& option, const std::string& file, const fs::path& given)
{
    std::error_code failed;
    // A link is written through: what it leads to is what must take the
    // file, and a circle of links takes none.
    const TOutcome<fs::path> followed = LinkTarget(given);
    if (!followed)
        return Quoted(file) + " is a link that leads in a circle";
    const fs::path& path = followed.Value();
    // Folders are named as the user would find them: through the link.
    const std::string named = path == given ? file : path.string();
    // The words about the option, where one is named; a save by the window
    // says only what is wrong.
    const auto aboutOption = [&](const std::string& text) { return option.empty() ? std::string() : text; };
    const std::string quotedOption = "'" + option + "'";
    if (fs::is_directory(path, failed))
        return Quoted(file) + " is a folder" + aboutOption("; " + quotedOption + " needs a file name");
    // "maps/" has an empty last name; if maps existed, the test above has already answered.
    if (path.filename().empty())
        return Quoted(file) + " names a folder" + aboutOption("; " + quotedOption + " needs a file name");
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, failed))
        return "no folder " + Quoted(FolderAsGiven(named)) + aboutOption(" for " + quotedOption);
    // A result of 0 or below gives no limit to compare with. The size counts bytes, not letters:
    // with a limit of 255, 130 two-byte letters make 260 and are refused.
    if (const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
        longest > 0 && path.filename().string().size() > std::size_t(longest))
        return "the name of " + Quoted(file) + " is longer than the " + std::to_string(longest) +
               " bytes a name in its folder may have";
    // A file that does not exist yet is not a regular one either, so existence is asked first.
    if (fs::exists(path, failed) && !fs::is_regular_file(path, failed))
        return Quoted(file) + " is no ordinary file" + aboutOption("; " + quotedOption + " needs one");
    if (::access(folder.c_str(), W_OK | X_OK) != 0 && errno == EACCES)
        return "the folder " + Quoted(FolderAsGiven(named)) + aboutOption(" of " + quotedOption) +
               " does not allow creating files";
    if (fs::exists(path, failed) && ::access(path.c_str(), W_OK) != 0 && errno == EACCES)
        return Quoted(file) + " is a read-only file" + aboutOption("; " + quotedOption + " does not replace it");
    return {};
}

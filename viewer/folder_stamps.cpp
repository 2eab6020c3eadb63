/*
 * Takes a stat stamp of every slice file name and of Input.txt, so that two sets taken at
 * different times show by plain comparison which kind of file changed.
 */
#include "viewer/folder_stamps.h"

#include "core/input_file.h"
#include "core/work_state.h"
#include "output/slice_files.h"

#include <sys/stat.h>

#include <string>

namespace {

TFileStamp StampOf(const std::string& path)
{
    struct stat info;
    // A failed stat gives the default stamp, so a file absent both times counts as unchanged, and
    // one that appears or vanishes as changed.
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true, std::int64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + std::int64_t(info.st_mtim.tv_nsec),
            std::uint64_t(info.st_ino)};
}

}  // namespace

TFolderStamps StampFolder(const QString& folder)
{
    const std::string root = folder.toStdString() + "/";
    TFolderStamps stamps;
    stamps.Slices.reserve(3 * MaxGridSize);
    // The order is fixed, axis by axis, because ReloadNews compares the stamps position by
    // position.
    for (int axis = AxisX; axis <= AxisZ; ++axis)
        for (int k = 0; k < MaxGridSize; ++k)
            stamps.Slices.push_back(StampOf(root + SliceFileName(axis, k)));
    stamps.Input = StampOf(root + InputFileName);
    return stamps;
}

QString ReloadNews(const TFolderStamps& before, const TFolderStamps& after)
{
    const bool slices = before.Slices != after.Slices, input = before.Input != after.Input;
    if (slices && input)
        return QStringLiteral("Reloaded: the slice files were rewritten, and Input.txt changed.");
    if (slices)
        return QStringLiteral("Reloaded: the slice files were rewritten.");
    if (input)
        return QStringLiteral("Reloaded: Input.txt changed; the slice files did not.");
    return {};
}

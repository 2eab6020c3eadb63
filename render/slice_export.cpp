/*
 * Loads the folder, waits while it is busy, checks the slice asked for against the grid and saves
 * the rendered picture. Each failure returns its message at once, so a non-empty result means that
 * the export did not complete. Notes are gathered before the slice check and can be there even
 * when the export then fails.
 */
#include "render/slice_export.h"

#include "core/work_state.h"
#include "render/picture_files.h"
#include "render/slice_picture.h"

#include <QThread>

std::string ExportSliceView(const QString& path, const TViewerCommandLine& line, std::vector<std::string>* notes)
{
    TResultFolder folder = LoadResultFolderSharing(path);
    // With 50 retries 200 ms apart the pauses add up to at most 10 seconds; a status other than
    // Busy ends the wait at once.
    for (int retry = 0; retry < BusyRetries && folder.Slices.Status == TSliceFolderStatus::Busy; ++retry) {
        QThread::msleep(BusyRetryMs);
        folder = LoadResultFolderSharing(path);
    }
    if (folder.Slices.Status != TSliceFolderStatus::Read)
        return NoViewMessage(folder, TViewPlace::Export).toStdString();
    if (notes != nullptr) {
        if (std::string ignored = IgnoredFilesNote(folder.Slices); !ignored.empty())
            notes->push_back(ignored);
        // Only a note on points that are drawn: one on an Input.txt that is
        // missing or does not read concerns no mark.
        if (!folder.Points.empty() && !folder.InputNote.isEmpty())
            notes->push_back(folder.InputNote.toStdString());
    }
    const int n = folder.Slices.Grid.GridSize();
    const TSliceChoice choice{line.Row.value_or(AxisX), line.Slice.value_or(0), line.Zoom.value_or(DefaultZoom(n))};
    if (choice.Slice >= n)
        return QStringLiteral("Slice %1 is beyond the grid of %2: its slices are 0 to %3.")
            .arg(choice.Slice)
            .arg(folder.Path)
            .arg(n - 1)
            .toStdString();
    // The reason may already end in a full stop, and a second one is not added.
    if (const std::string problem = SavePicture(RenderSliceView(folder, choice), line.ExportFile); !problem.empty())
        return "Cannot write the image to " + line.ExportFile + ": " + problem + (problem.ends_with('.') ? "" : ".");
    return "";
}

/*
 * Loads a results folder in two stages, slice files first and then the input beside them, and
 * words what to say when there is no view. The slice status decides the rest: points are read only
 * when it is Read, and the messages are chosen by it. Trouble with the input never changes that
 * status; it ends as a note, and the slices can still be shown.
 */
#include "render/result_folder.h"

#include "app/input_loading.h"
#include "app/results_match.h"
#include "core/folder_lock.h"
#include "core/input_file.h"
#include "core/input_model.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// A coordinate without text is shown as 0: the tokens "10", "20" and "" give "(10, 20, 0)".
QString PositionText(const std::array<TInputToken, 3>& tokens)
{
    QStringList coordinates;
    for (const TInputToken& token : tokens)
        coordinates << (token.Text.empty() ? QStringLiteral("0") : QString::fromStdString(token.Text));
    return QLatin1Char('(') + coordinates.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// On one line of a list: tabs and other control bytes become blanks.
QString NameText(const TInputPoint& point)
{
    QString name = QString::fromLocal8Bit(PointName(point));
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return name;
}

// Needs folder.Slices already read, because the closing note compares the input with its grid.
// Both early returns leave Points empty and say why in InputNote.
void ReadPoints(TResultFolder& folder)
{
    const QString file = QDir(folder.Path).filePath(QString::fromUtf8(InputFileName));
    if (!QFileInfo::exists(file)) {
        folder.InputNote = QStringLiteral("No Input.txt beside the slice files: no reference points to mark.");
        return;
    }
    const std::string path = folder.Path.toStdString();
    const TOutcome<TInput> input = LoadInput(path);
    if (!input) {
        folder.InputNote = QString::fromStdString(input.Why()) + QStringLiteral(". No reference points are marked.");
        return;
    }
    const std::vector<TInputPoint>& points = input.Value().Points;
    for (std::size_t s = 0; s < points.size(); ++s) {
        const TPoint3& pos = points[s].Pos;
        folder.Points.push_back(
            {int(s) + 1, pos[0], pos[1], pos[2], PositionText(points[s].Tokens), NameText(points[s])});
    }
    folder.InputNote = QString::fromStdString(InputResultsNote(input.Value(), folder.Slices.Grid, path));
}

}  // namespace

TResultFolder LoadResultFolder(const QString& path)
{
    TResultFolder folder;
    folder.Path = QDir(path).absolutePath();
    folder.Slices = ReadSliceFolder(folder.Path.toStdString());
    if (folder.Slices.Status == TSliceFolderStatus::Read)
        ReadPoints(folder);
    return folder;
}

TResultFolder LoadResultFolderSharing(const QString& path)
{
    // The lock object lives until the function returns, so the share covers the whole of
    // LoadResultFolder; as a temporary it would be released before the reading began.
    const TFolderLock shared = TFolderLock::TryShare(path.toStdString());
    if (!shared.Busy())
        return LoadResultFolder(path);
    TResultFolder folder;
    folder.Path = QDir(path).absolutePath();
    folder.Slices.Status = TSliceFolderStatus::Busy;
    folder.Slices.Problem = "another program is at work on the folder's files.";
    return folder;
}

// Both ends count, so a point at Z = 2.5 is on slice 2 and on slice 3.
bool OnSlice(const TReferencePoint& point, int k) { return std::fabs(point.Z - k) <= 0.5; }

// Path and problem go into one arg call where both are used: Qt then fills the places in one pass,
// and a "%2" inside a folder's name is not taken for a place to fill.
QString NoViewMessage(const TResultFolder& folder, TViewPlace place)
{
    const bool window = place == TViewPlace::Window;
    switch (folder.Slices.Status) {
    case TSliceFolderStatus::Read:
        return {};
    case TSliceFolderStatus::NoResults:
        if (window)
            return QStringLiteral("No slice files in %1. Open a folder of results (Ctrl+O) or run axismap there.")
                .arg(folder.Path);
        return QStringLiteral("No slice files in %1. Name a folder of results, or run axismap-run there first.")
            .arg(folder.Path);
    case TSliceFolderStatus::Busy:
        if (window)
            return QStringLiteral("Waiting for the run writing the results in %1 to finish: %2")
                .arg(folder.Path, QString::fromStdString(folder.Slices.Problem));
        return QStringLiteral("The results in %1 were still being written when the export gave up waiting: %2")
            .arg(folder.Path, QString::fromStdString(folder.Slices.Problem));
    case TSliceFolderStatus::Bad:
        break;
    }
    return QStringLiteral("The results in %1 cannot be shown: %2")
        .arg(folder.Path, QString::fromStdString(folder.Slices.Problem));
}

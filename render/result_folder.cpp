#include "render/result_folder.h"

#include "core/input_file.h"
#include "core/run_error.h"
#include "core/work_state.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace {

QString PositionText(const std::array<TInputToken, 3>& tokens)
{
    QStringList coordinates;
    for (const TInputToken& token : tokens)
        coordinates << (token.Text.empty() ? QStringLiteral("0") : QString::fromStdString(token.Text));
    return QLatin1Char('(') + coordinates.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The line of the last token the reader took: where a failed reading stopped.
int LastLine(const TInputTrace& trace)
{
    int line = std::max({trace.GridSize.Line, trace.ErrorScale.Line, trace.RefCount.Line});
    for (const auto& point : trace.Points)
        for (const TInputToken& token : point)
            line = std::max(line, token.Line);
    return line;
}

void ReadPoints(TResultFolder& folder)
{
    const QString file = QDir(folder.Path).filePath(QString::fromUtf8(InputFileName));
    if (!QFileInfo::exists(file)) {
        folder.InputNote = QStringLiteral("No Input.txt beside the slice files: no reference points to mark.");
        return;
    }
    auto state = std::make_unique<TWorkState>();
    TInputTrace trace;
    try {
        ReadInput(*state, &trace, file.toStdString());
    } catch (const std::exception& error) {
        const int line = LastLine(trace);
        folder.InputNote = QStringLiteral("Input.txt%1: %2 No reference points are marked.")
                               .arg(line > 0 ? QStringLiteral(" line %1").arg(line) : QString(),
                                    QString::fromStdString(WithFullStop(error.what())));
        return;
    }
    for (int s = 0; s < state->RefCount && std::size_t(s) < trace.Points.size(); ++s) {
        const TPoint3& pos = state->RefPoints[s].Pos;
        folder.Points.push_back({s + 1, pos[0], pos[1], pos[2], PositionText(trace.Points[std::size_t(s)])});
    }
    const int grid = folder.Slices.Grid.GridSize();
    if (folder.Slices.Status == TSliceFolderStatus::Read && state->GridSize != grid)
        folder.InputNote = QStringLiteral("Input.txt asks for grid %1 but the slice files hold grid %2: "
                                          "its points may not belong to these results.")
                               .arg(state->GridSize)
                               .arg(grid);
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

bool OnSlice(const TReferencePoint& point, int k) { return std::fabs(point.Z - k) <= 0.5; }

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

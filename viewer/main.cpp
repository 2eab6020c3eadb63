// axismap-view: a folder of results, one slice at a time; with --export,
// one view written as a picture without a window.
#include "app/command_line.h"
#include "render/picture_files.h"
#include "render/qt_platform.h"
#include "render/slice_export.h"
#include "viewer/viewer_window.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const Program = "axismap-view";

int Export(const QString& folder, const TViewerCommandLine& line, char* programName)
{
    DefaultToOffscreenPlatform();
    QuietQtMessages();
    // Qt sees only the program name, never our options.
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    KeepCNumberFormat();
    if (const std::string problem = PictureTargetProblem(line.ExportFile, folder.toStdString(), "--export"); !problem.empty())
        return Finish(BadOption(Program, problem));
    std::vector<std::string> notes;
    const std::string problem = ExportSliceView(folder, line, &notes);
    for (const std::string& note : notes)
        std::fprintf(stderr, "%s: warning: %s\n", Program, note.c_str());
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", Program, problem.c_str());
        return ExitFailed;
    }
    return ExitSucceeded;
}

}  // namespace

int main(int argc, char** argv)
{
    const TViewerCommandLine line = ReadViewerCommandLine(ArgumentsOf(argc, argv));
    if (line.Ends())
        return WithStandardOutputWritten(Program, Finish(line));
    const QString folder = line.Folder.empty() ? QDir::currentPath() : QString::fromStdString(line.Folder);
    if (!line.ExportFile.empty())
        return Export(folder, line, argv[0]);
    // Without a display Qt would abort with its list of platforms.
    if (const std::string reason = NoDisplayReason(); !reason.empty()) {
        std::fprintf(stderr, "%s: no display for the window (%s); --export FILE.png writes the view without one.\n",
                     Program, reason.c_str());
        return ExitFailed;
    }

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    KeepCNumberFormat();
    return RunViewerWindow(folder, line);
}

// axismap-view: a folder of results, one slice at a time; with --export,
// one view written as PNG without a window.
#include "app/command_line.h"
#include "render/qt_platform.h"
#include "viewer/viewer_window.h"
#include "render/slice_export.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    const TViewerCommandLine line = ReadViewerCommandLine(ArgumentsOf(argc, argv));
    std::fputs(line.Output.c_str(), stdout);
    std::fputs(line.Errors.c_str(), stderr);
    if (line.Exit >= 0)
        return line.Exit;
    const QString folder = line.Folder.empty() ? QDir::currentPath() : QString::fromStdString(line.Folder);

    // Qt sees only the program name, never our options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    if (!line.ExportFile.empty()) {
        DefaultToOffscreenPlatform();
        QuietQtMessages();
        QGuiApplication application(qtArgc, qtArgv);
        std::string inputNote;
        const std::string problem = ExportSliceView(folder, line, &inputNote);
        if (!inputNote.empty())
            std::fprintf(stderr, "axismap-view: warning: %s\n", inputNote.c_str());
        if (!problem.empty()) {
            std::fprintf(stderr, "axismap-view: %s\n", problem.c_str());
            return 1;
        }
        return 0;
    }
    QApplication application(qtArgc, qtArgv);
    return RunViewerWindow(folder, line);
}

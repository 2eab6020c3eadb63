// axismap: the window with the start button and the map picture.
#include "core/work_state.h"
#include "app/command_line.h"
#include "render/qt_platform.h"
#include "window/main_window.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const TCommandLine line = ReadWindowCommandLine(ArgumentsOf(argc, argv));
    if (line.Ends())
        return Finish(line);
    if (!line.Folder.empty() && chdir(line.Folder.c_str()) != 0) {
        std::fprintf(stderr, "axismap: cannot work in %s: %s.\n", line.Folder.c_str(), std::strerror(errno));
        return ExitFailed;
    }
    // Without a display Qt would abort with its list of platforms.
    if (const std::string reason = NoDisplayReason(); !reason.empty()) {
        std::fprintf(stderr, "axismap: no display for the window (%s); axismap-run makes the same run without one.\n",
                     reason.c_str());
        return ExitFailed;
    }

    // Qt sees only the program name, never our options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    KeepCNumberFormat();
    TForm1 form(WorkState());
    form.show();
    return application.exec();
}

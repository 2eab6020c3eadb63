// axismap: the window with the start button and the map picture.
#include "core/work_state.h"
#include "app/command_line.h"
#include "window/main_window.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    const TCommandLine line = ReadWindowCommandLine(ArgumentsOf(argc, argv));
    std::fputs(line.Output.c_str(), stdout);
    std::fputs(line.Errors.c_str(), stderr);
    if (line.Exit >= 0)
        return line.Exit;
    if (!line.Folder.empty() && chdir(line.Folder.c_str()) != 0) {
        std::fprintf(stderr, "axismap: cannot work in %s: %s.\n", line.Folder.c_str(), std::strerror(errno));
        return 1;
    }

    // Qt sees only the program name, never our options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    TForm1 form(WorkState());
    form.show();
    return application.exec();
}

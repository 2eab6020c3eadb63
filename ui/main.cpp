// axismap: the window with the start button and the map picture.
#include "core/work_state.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TForm1 form(WorkState());
    form.show();
    return application.exec();
}

// axismap: the window with the start button and the map picture.
#include "ui/application.h"
#include "ui/main_window.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}

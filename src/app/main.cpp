// Program start: the workspace is the current directory; the ten windows are created in their
// order and the main window runs until it is closed.

#include "app/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Program program;
    return app.exec();
}

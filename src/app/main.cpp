// Program start: the workspace is the current directory; the ten windows are created in their
// order and the main window runs until it is closed.

#include "app/program.h"
#include "platform/accessibility.h"
#include "platform/widgets/keyboard.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installKeyboardConventions();
    installAccessibility();
    Program program;
    return app.exec();
}

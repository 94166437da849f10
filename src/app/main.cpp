// Program start: the workspace is the current directory, or the folder the operator picks first
// when started with --vybrat-slozku (the desktop menu's entry); the ten windows are created in
// their order and the main window runs until it is closed.

#include "app/program.h"
#include "app/startupfolder.h"
#include "platform/accessibility.h"
#include "platform/widgets/keyboard.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installKeyboardConventions();
    installAccessibility();
    QString root = QDir::currentPath();
    if (asksForWorkspaceFolder(app.arguments())) {
        // ~/.config/testovani/testovani.ini: the last folders chosen.
        QSettings settings(
            QSettings::IniFormat, QSettings::UserScope, QStringLiteral("testovani"), QStringLiteral("testovani"));
        const std::optional<QString> chosen = chooseWorkspaceFolder(settings);
        if (!chosen)
            return 0;
        root = *chosen;
    }
    Program program(root);
    return app.exec();
}

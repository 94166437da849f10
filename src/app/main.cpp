// Program start: the workspace is the current directory; the ten windows are created in their
// order and the main window runs until it is closed.

#include "app/services.h"
#include "app/tform1.h"
#include "platform/clock.h"
#include "platform/qtmessages.h"
#include "platform/wavplayer.h"
#include "platform/widgets/window.h"
#include "workspace/sessionstate.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    Workspace workspace(QDir::currentPath());
    SessionState session;
    QtMessageService messages;
    WavPlayer sound;
    SystemClock clock;
    Services services{workspace, session, messages, sound, clock};

    std::unique_ptr<Forms> forms = createForms(services);
    QObject::connect(forms->form1.get(), &TForm1::closed, &app, &QApplication::quit);
    showModeless(forms->form1.get());
    return app.exec();
}

#include "app/program.h"

#include "ui/mainwindow.h"
#include "platform/widgets/window.h"

#include <QApplication>
#include <QDir>

Program::Program()
    : m_workspace(QDir::currentPath())
    , m_services{m_workspace, m_session, m_messages, m_sound, m_clock}
{
    QApplication::setQuitOnLastWindowClosed(false);
    m_forms = createWindows(m_services);
    QObject::connect(m_forms->mainWindow.get(), &MainWindow::closed, qApp, &QApplication::quit);
    showModeless(m_forms->mainWindow.get());
}

Program::~Program() = default;

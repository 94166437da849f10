#include "app/program.h"

#include "platform/widgets/window.h"
#include "ui/mainwindow.h"

#include <QApplication>

Program::Program(const QString &root)
    : m_workspace(root)
    , m_calibration(m_sound)
    , m_services { m_workspace, m_session, m_messages, m_sound, m_clock, m_calibration, &m_outputInfo }
{
    m_services.waveforms = &m_waveforms;
    QApplication::setQuitOnLastWindowClosed(false);
    m_application = std::make_unique<Application>(m_services);
    MainWindow *main = windows().mainWindow.get();
    QObject::connect(main, &MainWindow::closed, qApp, &QApplication::quit);
    showModeless(main);
}

// The application is declared last and so destroyed first, while the services its flows refer to
// still exist.
Program::~Program() = default;

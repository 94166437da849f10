#include "app/program.h"

#include "platform/widgets/window.h"
#include "ui/mainwindow.h"

#include <QApplication>

Program::Program(const QString &root)
    : m_workspace(root)
    , m_calibration(m_sound)
    , m_services { m_workspace, m_session, m_messages, m_sound, m_clock, m_calibration, &m_outputInfo }
{
    // The outlines of the listening aids' strip: no source is wired yet, so the strip draws none
    // (set m_services.waveforms here, before the Application is made).
    QApplication::setQuitOnLastWindowClosed(false);
    m_application = std::make_unique<Application>(m_services);
    MainWindow *main = windows().mainWindow.get();
    QObject::connect(main, &MainWindow::closed, qApp, &QApplication::quit);
    showModeless(main);
}

Program::~Program() = default;

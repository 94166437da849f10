#include "app/program.h"

#include "ui/tform1.h"
#include "platform/widgets/window.h"

#include <QApplication>
#include <QDir>

Program::Program()
    : m_workspace(QDir::currentPath())
    , m_services{m_workspace, m_session, m_messages, m_sound, m_clock}
{
    QApplication::setQuitOnLastWindowClosed(false);
    m_forms = createForms(m_services);
    QObject::connect(m_forms->form1.get(), &TForm1::closed, qApp, &QApplication::quit);
    showModeless(m_forms->form1.get());
}

Program::~Program() = default;

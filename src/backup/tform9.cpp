/*
 * Names and configures the backup window once, at construction; open() then shows it modally on
 * each call.
 */
#include "backup/tform9.h"

#include "platform/widgets/window.h"

TForm9::TForm9(Services &services, Forms &forms)
    : m_services(services)
    , m_forms(forms)
{
    setObjectName(QStringLiteral("Form9"));
    configureWindow(this, QStringLiteral("Záloha výsledků"), 307, 145, TitleButtons::MinimizeClose);
}

void TForm9::open()
{
    showModal(this);
}

/*
 * Sets up a fixed-size window with minimize and close buttons, shown on request as an
 * application-modal window.
 */
#include "preparation/tform3.h"

#include "platform/widgets/window.h"

TForm3::TForm3(Services &services, Forms &forms)
    : m_services(services)
    , m_forms(forms)
{
    setObjectName(QStringLiteral("Form3"));
    configureWindow(this, QStringLiteral("Příprava vzorků"), 499, 534, TitleButtons::MinimizeClose);
}

void TForm3::openPreparation()
{
    showModal(this);
}

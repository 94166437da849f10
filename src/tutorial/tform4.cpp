/*
 * Sets up a fixed-size window with minimize and close buttons, which open shows as
 * application-modal.
 */
#include "tutorial/tform4.h"

#include "platform/widgets/window.h"

TForm4::TForm4(Services &services, Forms &forms)
    : m_services(services)
    , m_forms(forms)
{
    setObjectName(QStringLiteral("Form4"));
    configureWindow(this, QStringLiteral("Nápověda"), 689, 512, TitleButtons::MinimizeClose);
}

void TForm4::open()
{
    showModal(this);
}

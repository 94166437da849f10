/*
 * Sets up a fixed-size window whose title bar has neither minimize nor close button.
 */
#include "preparation/tform8.h"

#include "platform/widgets/window.h"

TForm8::TForm8(Services &services, Forms &forms)
    : m_services(services)
    , m_forms(forms)
{
    setObjectName(QStringLiteral("Form8"));
    configureWindow(this, QStringLiteral("Pořadí vzorků"), 319, 351, TitleButtons::None);
}

/*
 * Sets up a fixed-size window whose title bar offers minimize and close buttons.
 */
#include "session/tform2.h"

#include "platform/widgets/window.h"

TForm2::TForm2(Services &services, Forms &forms)
    : m_services(services)
    , m_forms(forms)
{
    setObjectName(QStringLiteral("Form2"));
    configureWindow(this, QStringLiteral("Test"), 689, 507, TitleButtons::MinimizeClose);
}

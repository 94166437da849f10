/*
 * Sets up a fixed-size window with a minimize button and no close button.
 */
#include "session/tform6.h"

#include "platform/widgets/window.h"

TForm6::TForm6(Services &services, Forms &forms)
    : m_services(services)
    , m_forms(forms)
{
    setObjectName(QStringLiteral("Form6"));
    configureWindow(this, QStringLiteral("Dotazník"), 345, 375, TitleButtons::MinimizeOnly);
}

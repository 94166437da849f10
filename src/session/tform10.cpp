/*
 * Sets up a fixed-size window that can be minimized but has no close button.
 */
#include "session/tform10.h"

#include "platform/widgets/window.h"

TForm10::TForm10(Services &services, Forms &forms)
    : m_services(services)
    , m_forms(forms)
{
    setObjectName(QStringLiteral("Form10"));
    configureWindow(this, QStringLiteral("Seznam testů"), 420, 323, TitleButtons::MinimizeOnly);
}

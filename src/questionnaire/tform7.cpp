/*
 * Sets up a fixed-size window with minimize and close buttons, shown without blocking the other
 * windows.
 */
#include "questionnaire/tform7.h"

#include "platform/widgets/window.h"

TForm7::TForm7(Services &services, Forms &forms)
    : m_services(services)
    , m_forms(forms)
{
    setObjectName(QStringLiteral("Form7"));
    configureWindow(this, QStringLiteral("Vyhodnocení dotazníků"), 765, 638, TitleButtons::MinimizeClose);
}

void TForm7::evaluate()
{
    showModeless(this);
}

/*
 * Sets up a fixed-size window with minimize and close buttons and keeps the references passed in.
 */
#include "results/tform5.h"

#include "platform/widgets/window.h"

TForm5::TForm5(Services &services, Forms &forms)
    : m_services(services)
    , m_forms(forms)
{
    setObjectName(QStringLiteral("Form5"));
    configureWindow(this, QStringLiteral("Výsledky testu"), 764, 561, TitleButtons::MinimizeClose);
}

void TForm5::clearResults()
{
}

#include "app/sessionstart.h"

#include "platform/messages.h"
#include "workspace/sessionstate.h"

void startSession(Services &services, Forms &)
{
    if (!services.session.testDataReady) {
        services.messages.inform(QStringLiteral("Testovací data nejsou připravena!"));
        return;
    }
    // The rest of the session start comes with the listening session.
}

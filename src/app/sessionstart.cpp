#include "app/sessionstart.h"

#include "platform/messages.h"
#include "ui/tform5.h"
#include "core/session/sessionlogic.h"
#include "ui/tform10.h"
#include "ui/tform2.h"
#include "ui/tform6.h"
#include "core/workspace/sessionstate.h"

void startSession(Services &services, Forms &forms)
{
    if (!services.session.testDataReady) {
        services.messages.inform(QStringLiteral("Testovací data nejsou připravena!"));
        return;
    }
    // The files first: when the orders cannot be read or a file cannot be created, nothing
    // changes, neither the workspace nor the windows (the results of the previous listener
    // stay in the viewer).
    if (Status status = beginSession(services.workspace, services.session); !status) {
        showProblem(services.messages, status);
        return;
    }
    forms.form2->resetForSession();
    forms.form10->resetForSession();
    forms.form5->clearResults();
    forms.form6->resetForSession();
    forms.form6->showQuestionnaire();
}

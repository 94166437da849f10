#include "app/sessionstart.h"

#include "platform/messages.h"
#include "ui/resultsviewer.h"
#include "core/session/sessionlogic.h"
#include "ui/testlist.h"
#include "ui/ratingscreen.h"
#include "ui/questionnaireform.h"
#include "core/workspace/sessionstate.h"

void startSession(Services &services, Windows &forms)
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
    forms.ratingScreen->resetForSession();
    forms.testList->resetForSession();
    forms.resultsViewer->clearResults();
    forms.questionnaireForm->resetForSession();
    forms.questionnaireForm->showQuestionnaire();
}

/*
 * Ends a listening session: the core does the work and the windows change only once it has
 * succeeded.
 */
#include "app/completion.h"

#include "app/windowcharts.h"
#include "core/results/completion.h"
#include "platform/messages.h"
#include "platform/widgets/window.h"
#include "ui/testlist.h"
#include "ui/resultsviewer.h"

void completeSession(Services &services, Windows &forms)
{
    WindowCharts charts(*forms.resultsViewer, *forms.questionnaireCharts);
    // Three arguments select the core's overload, so this is not a recursive call. The session
    // windows are still open if it fails.
    const Expected<SessionResults> completed = completeSession(services.workspace, services.session, charts);
    if (!completed) {
        showProblem(services.messages, completed.status());
        return;
    }
    forms.resultsViewer->showTest(1);
    forms.testList->endSession();
    showModeless(forms.resultsViewer.get());
}

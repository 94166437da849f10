#include "app/completion.h"

#include "app/windowcharts.h"
#include "core/results/completion.h"
#include "platform/messages.h"
#include "platform/widgets/window.h"
#include "ui/tform10.h"
#include "ui/tform5.h"

void completeSession(Services &services, Forms &forms)
{
    WindowCharts charts(*forms.form5, *forms.form7);
    const Expected<SessionResults> completed = completeSession(services.workspace, services.session, charts);
    if (!completed) {
        showProblem(services.messages, completed.status());
        return;
    }
    forms.form5->showTest(1);
    forms.form10->endSession();
    showModeless(forms.form5.get());
}

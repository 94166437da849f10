#include "app/questionnaireevaluation.h"

#include "app/windowcharts.h"
#include "core/questionnaire/evaluation.h"
#include "platform/messages.h"
#include "ui/tform7.h"

bool runQuestionnaireEvaluation(Services &services, Forms &forms)
{
    WindowCharts charts(*forms.form5, *forms.form7);
    const Expected<QuestionnaireTotals> totals = evaluateQuestionnaires(services.workspace, charts);
    if (!totals) {
        showProblem(services.messages, totals.status());
        return false;
    }
    forms.form7->showEvaluation(totals.value());
    return true;
}

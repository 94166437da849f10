/*
 * Evaluates the questionnaires with the windows as the drawing surface and reports the result as
 * true or false.
 */
#include "app/questionnaireevaluation.h"

#include "app/windowcharts.h"
#include "core/questionnaire/evaluation.h"
#include "platform/messages.h"
#include "ui/questionnairecharts.h"

bool runQuestionnaireEvaluation(Services &services, Windows &forms)
{
    WindowCharts charts(*forms.resultsViewer, *forms.questionnaireCharts);
    const Expected<QuestionnaireTotals> totals = evaluateQuestionnaires(services.workspace, charts);
    // On a stop the charts window is neither filled with new totals nor brought up.
    if (!totals) {
        showProblem(services.messages, totals.status());
        return false;
    }
    forms.questionnaireCharts->showEvaluation(totals.value());
    return true;
}

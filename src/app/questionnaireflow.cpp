/*
 * Runs the questionnaire evaluation for two callers: the main window's request, which leaves the
 * charts on screen, and the backup, which needs the files current but the window gone.
 */
#include "app/questionnaireflow.h"

#include "app/windowcharts.h"
#include "core/questionnaire/evaluation.h"
#include "platform/messages.h"
#include "ui/questionnairecharts.h"

QuestionnaireFlow::QuestionnaireFlow(
    const Workspace &workspace, MessageService &messages, ResultsViewer &resultsViewer, QuestionnaireCharts &charts)
    : m_workspace(workspace)
    , m_messages(messages)
    , m_resultsViewer(resultsViewer)
    , m_charts(charts)
{ }

bool QuestionnaireFlow::evaluate()
{
    WindowCharts images(m_resultsViewer, m_charts);
    const Expected<QuestionnaireTotals> totals = evaluateQuestionnaires(m_workspace, images);
    if (!totals) {
        showProblem(m_messages, totals.status());
        return false;
    }
    m_charts.showEvaluation(totals.value());
    return true;
}

bool QuestionnaireFlow::evaluateBeforeMoving()
{
    // A false result must stop the caller, or outdated summaries would be moved.
    if (!evaluate())
        return false;
    // The evaluation has just shown the window, so it is hidden before being emptied.
    m_charts.hide();
    m_charts.clearCharts();
    return true;
}

/*
 * Produces the chart images by delegating to the windows that own the charts.
 */
#include "app/windowcharts.h"

#include "ui/resultsviewer.h"
#include "ui/questionnairecharts.h"

Status WindowCharts::drawTestAverages(int test, const TestResults &results, const QString &path)
{
    // Must come first: the next call saves the chart that this one fills.
    m_viewer.showTestResults(test, results);
    return m_viewer.saveChartImage(test, path);
}

Status WindowCharts::drawQuestionnaireCharts(const QuestionnaireTotals &totals, const QuestionnaireImagePaths &paths)
{
    return m_questionnaireCharts.drawImages(totals, paths);
}

#pragma once
// The chart images of the use cases, drawn by the windows' own charts: a test's averages by the
// results viewer's chart of that test, the questionnaire charts by their window. An image
// therefore shows exactly what the window shows.

#include "core/workspace/chartimages.h"

class ResultsViewer;
class QuestionnaireCharts;

class WindowCharts : public ChartImages
{
public:
    WindowCharts(ResultsViewer &viewer, QuestionnaireCharts &questionnaireCharts)
        : m_viewer(viewer)
        , m_questionnaireCharts(questionnaireCharts)
    {
    }
    // Fills the viewer's table and chart of `test` and saves that chart.
    Status drawTestAverages(int test, const TestResults &results, const QString &path) override;
    Status drawQuestionnaireCharts(const QuestionnaireTotals &totals, const QuestionnaireImagePaths &paths) override;

private:
    ResultsViewer &m_viewer;
    QuestionnaireCharts &m_questionnaireCharts;
};

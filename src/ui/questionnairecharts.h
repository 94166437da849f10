#pragma once
// The questionnaire charts window: the sex and experience pies and the age distribution of all
// questionnaire records, refreshed in place by every evaluation and shown without blocking.

#include "core/workspace/chartimages.h"
#include "core/workspace/questionnairefiles.h"

#include <QWidget>
#include <optional>

class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QPieSeries;

class QuestionnaireCharts : public QWidget
{
    Q_OBJECT
public:
    QuestionnaireCharts();

    // Draws `totals` into the three charts and writes their images to `paths`. When an image
    // cannot be written the charts get back what they showed before and the failure names the
    // file; no event is processed in between, so the window never shows counts that are not on
    // disk.
    Status drawImages(const QuestionnaireTotals &totals, const QuestionnaireImagePaths &paths);
    // The evaluation is complete: the charts keep `totals` (drawn by drawImages) and the window
    // is shown without blocking.
    void showEvaluation(const QuestionnaireTotals &totals);

    // Removes every point from the three series (the backup does so once it has the images).
    void clearCharts();

private:
    void showTotals(const QuestionnaireTotals &totals);

    QChartView *m_sexChart; // "Chart1", "Pohlaví"
    QChartView *m_experienceChart; // "Chart2", "Zkušenost s testováním"
    QChartView *m_ageChart; // "Chart3", "Věkové rozložení"
    QPieSeries *m_sexPie; // "Chart1PieSeries1"
    QPieSeries *m_experiencePie; // "Chart2PieSeries1"
    QBarSeries *m_ageSeries; // "Chart3BarSeries1"
    QBarSet *m_ageBars = nullptr; // the single set of the age series: index = age - 10
    std::optional<QuestionnaireTotals> m_shownTotals; // what the charts show; none when empty
};

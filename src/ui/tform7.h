#pragma once
// The questionnaire charts window: the sex and experience pies and the age distribution of all
// questionnaire records, refreshed in place by every evaluation and shown without blocking.

#include "app/services.h"
#include "core/workspace/questionnairefiles.h"

#include <QWidget>
#include <optional>

class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QPieSeries;

class TForm7 : public QWidget
{
    Q_OBJECT
public:
    TForm7(Services &services, Forms &forms);

    // Reads every questionnaire record, writes dotazniky/dotazniky.csv and the three chart
    // images, and shows the window. Returns false when it stopped instead: no record at all
    // ("Žádná data k zobrazení."), a damaged or unreadable record, or a file that could not be
    // written; the message has been shown then, and a damaged record leaves every file as it was.
    // The charts change only when the summary and all three images have been written.
    bool evaluate();

    // Removes every point from the three series (the backup does so once it has the images).
    void clearCharts();

    QChartView *Chart1 = nullptr;
    QChartView *Chart2 = nullptr;
    QChartView *Chart3 = nullptr;
    QPieSeries *Chart1PieSeries1 = nullptr;
    QPieSeries *Chart2PieSeries1 = nullptr;
    QBarSeries *Chart3BarSeries1 = nullptr;

private:
    void showTotals(const QuestionnaireTotals &totals);

    Services &m_services;
    Forms &m_forms;
    QBarSet *m_ageBars = nullptr; // the single set of Chart3BarSeries1: index = age - 10
    std::optional<QuestionnaireTotals> m_shownTotals; // what the charts show; none when empty
};

#pragma once
// The window "Souhrn studie": the study's statistics across listeners for the chosen test (a
// table of the five samples and their box-plot chart), the listeners' consistency table, and the
// export. It shows what it is given and reports what the user asks for; reading the study,
// computing and exporting are the flow's.

#include "core/summary/summarytables.h"

#include <QImage>
#include <QWidget>
#include <array>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class StudySummaryWindow : public QWidget
{
    Q_OBJECT
public:
    StudySummaryWindow();

    // Reading has begun: the tables are emptied and the controls that need a study disabled.
    void showReading();
    // `done` of `total` files read; the progress bar shows only for more than a few hundred.
    void showProgress(int done, int total);
    // The study: per test the sample table and the chart (the window takes the charts), and the
    // listener table. The chosen test stays chosen.
    void showStudy(const std::array<SummaryTable, 6> &sampleTables, std::array<QChart *, 6> charts,
                   const SummaryTable &listeners, int listenerCount);
    // The chart of `test` (1..6) as the window shows it, for the export; null before a study.
    QImage chartImage(int test) const;

    int chosenTest() const;
    bool includesBackups() const;

signals:
    void includeBackupsChanged(bool include);
    void exportRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showTest(int test);
    static void fill(QTableWidget *table, const SummaryTable &contents);

    QComboBox *m_testChoice;
    QCheckBox *m_includeBackups;
    QProgressBar *m_progress;
    QLabel *m_listenerCount;
    QPushButton *m_exportButton;
    QPushButton *m_closeButton;
    std::array<QChartView *, 6> m_chartViews{}; // one per test, only the chosen one visible
    QTableWidget *m_sampleTable;
    QTableWidget *m_listenerTable;
    std::array<SummaryTable, 6> m_sampleTables;
};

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
class QTableView;
class SummaryTableModel;

class StudySummaryWindow : public QWidget
{
    Q_OBJECT
public:
    StudySummaryWindow();

    // Reading has begun: the tables are emptied and the controls that need a study disabled.
    void showReading();
    // `done` of `total` files read; the progress bar shows only for more than a few hundred.
    void showProgress(int done, int total);
    // A study is shown in parts, each small enough for one turn of the event loop: first each
    // test's sample table and chart (the window takes the chart), then the listener table, which
    // ends the study and enables its controls. The chosen test stays chosen.
    void showTestSummary(int test, const SummaryTable &sampleTable, QChart *chart);
    void showListeners(const SummaryTable &listeners, int listenerCount);
    // The chart of `test` (1..6) as the window shows it, for the export; null before a study.
    QImage chartImage(int test) const;

    int chosenTest() const;
    bool includesBackups() const;
    // Ticks "Včetně záloh" (results from other booths are read with the backups); a change
    // announces includeBackupsChanged as the user's tick does.
    void showBackupsIncluded();

signals:
    void includeBackupsChanged(bool include);
    void exportRequested();
    // "Přidat výsledky z jiné stanice": the folder the operator picked.
    void stationImportRequested(const QString &folder);
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showTest(int test);
    void showSampleTable(const SummaryTable &table);

    QComboBox *m_testChoice;
    QCheckBox *m_includeBackups;
    QProgressBar *m_progress;
    QLabel *m_listenerCount;
    QPushButton *m_exportButton;
    QPushButton *m_importButton;
    QPushButton *m_closeButton;
    std::array<QChartView *, 6> m_chartViews{}; // one per test, only the chosen one visible
    QTableView *m_sampleTable;
    QTableView *m_listenerTable;
    SummaryTableModel *m_sampleRows;
    SummaryTableModel *m_listenerRows;
    std::array<SummaryTable, 6> m_sampleTables;
};

#pragma once
// The window "Souhrn studie": the study's statistics across listeners for the chosen test (a
// table of the five samples and their box-plot chart), the listeners' consistency table, and the
// export. It shows what it is given and reports what the user asks for; reading the study,
// computing and exporting are the flow's.

#include "core/summary/summarytables.h"

#include <QImage>
#include <QVector>
#include <QWidget>
#include <array>
#include <utility>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTabWidget;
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
    // The comparisons of `test`: the table of its ten pairs and the line of its Friedman test.
    void showComparisons(int test, const SummaryTable &pairs, const QString &friedman);
    // The roles of every sample ([test - 1][sample - 1]: 0 none, 1 hidden reference, 2 anchor) and
    // the screening threshold in tenths; the role choices show those of the chosen test.
    void showStudySettings(const std::array<std::array<int, 5>, 6> &roles, int thresholdTenths);
    // The screening: one row per listener in study order with, per row, the hand decision (0 none,
    // 1 excluded, 2 readmitted) and its reason; the count line and the notes (anchors set aside,
    // settings that could not be read), "" for none. Shown after showListeners.
    void showScreening(const SummaryTable &table, const QVector<std::pair<int, QString>> &handDecisions,
        const QString &countText, const QString &notes);
    // The listening-aid settings as stored: "Pomůcky poslechu" and "Povinný poslech".
    void showListeningAids(bool aids, bool mustListen);
    // The chart of `test` (1..6) as the window shows it, for the export; null before a study.
    QImage chartImage(int test) const;

    int chosenTest() const;
    bool includesBackups() const;
    bool withoutExcluded() const;
    // Ticks "Včetně záloh" (results from other booths are read with the backups); a change
    // announces includeBackupsChanged as the user's tick does.
    void showBackupsIncluded();

signals:
    void includeBackupsChanged(bool include);
    void exportRequested();
    // "Přidat výsledky z jiné stanice": the folder the operator picked.
    void stationImportRequested(const QString &folder);
    void closed();
    // The operator gave `sample` (1..5) of `test` (1..6) the role 0 none, 1 hidden reference, 2 anchor.
    void sampleRoleChanged(int test, int sample, int role);
    void thresholdChanged(int tenths);
    void withoutExcludedChanged(bool without);
    // The operator ticked or cleared one of the listening-aid settings: both as they now stand.
    void listeningAidsChanged(bool aids, bool mustListen);
    // The operator decided by hand about the listener of screening row `row`: 0 back to the
    // rules, 1 exclude, 2 readmit, with the typed reason.
    void handDecisionRequested(int row, int decision, const QString &reason);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showTest(int test);
    void showSampleTable(const SummaryTable &table);
    void showRolesOfChosenTest();
    void setSettingsEnabled(bool enabled);
    void showHandDecisionOfSelectedRow();
    void requestHandDecision();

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

    QCheckBox *m_withoutExcluded;
    QCheckBox *m_listeningAids; // "CheckBox3"
    QCheckBox *m_mustListen; // "CheckBox4"
    std::array<QComboBox *, 5> m_roleChoices{};
    QLabel *m_rolesTitle;
    QDoubleSpinBox *m_threshold;
    QTabWidget *m_pages;
    QTableView *m_screeningTable;
    QLabel *m_screeningDetail;
    SummaryTableModel *m_screeningRows;
    QComboBox *m_handChoice;
    QLineEdit *m_handReason;
    QPushButton *m_handButton;
    QLabel *m_notes;
    QLabel *m_friedman;
    QTableView *m_pairTable;
    SummaryTableModel *m_pairRows;
    std::array<SummaryTable, 6> m_pairTables;
    std::array<QString, 6> m_friedmanTexts;
    std::array<std::array<int, 5>, 6> m_roles{};
    QVector<std::pair<int, QString>> m_handDecisions;
};

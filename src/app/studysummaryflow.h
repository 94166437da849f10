#pragma once
// The study summary: opened from the main window, it reads every listener's result file off the
// window thread, shows the statistics, the charts and the listener table, re-reads when the
// backups are included or left out, and exports the folder souhrn_studie on request, also off
// the window thread. Neither reading nor exporting is ever waited for on the window thread.
// With each read it reads the study settings (studie/: sample roles, threshold, hand decisions),
// screens the listeners and compares the samples; a change of a setting is stored at once and
// everything shown is computed again, without the excluded listeners when the window says so.

#include "core/summary/sampleroles.h"
#include "core/summary/screening.h"
#include "core/summary/study.h"
#include "core/summary/studyexporter.h"
#include "core/summary/studyloader.h"

#include <QObject>
#include <QString>

class MessageService;
class StudySummaryWindow;

class StudySummaryFlow : public QObject
{
    Q_OBJECT
public:
    StudySummaryFlow(const QString &root, MessageService &messages, StudySummaryWindow &window);

    // Shows the window (or brings it to the front) and reads the study anew.
    void open();
    // The study last shown (empty before the first read has finished).
    const StudySummary &study() const { return m_study; }
    // The settings in force and the screening last shown.
    const StudySettings &settings() const { return m_settings; }
    const ScreeningResult &screening() const { return m_screening; }

signals:
    // A read has been shown in full (for tests and for the progress of long reads).
    void studyShown();
    // An export has ended and its outcome has been shown.
    void exportFinished();

private:
    void read();
    void show(const StudySummary &summary);
    void showNextPart(int generation);
    void exportStudyFolder();
    void renderNextChart();
    void showExportOutcome(const Status &status);
    // Reads studie/ anew and says once what could not be read or has changed.
    void readSettings();
    // Screens anew and shows every part again (no new read of the result files).
    void recompute();
    void changeRole(int test, int sample, int role);
    void changeThreshold(int tenths);
    void decideByHand(int row, int decision, const QString &reason);
    // Shows the failure of a settings write and goes back to the settings on the disk.
    void settingsNotStored(const Status &status);

    QString m_root;
    MessageService &m_messages;
    StudySummaryWindow &m_window;
    StudyLoader m_loader;
    StudyExporter m_exporter;
    // The export being prepared: its chart images, drawn one per turn of the event loop.
    std::array<QImage, kStudyTests> m_exportCharts;
    int m_exportChartsDrawn = -1; // -1: no export being prepared
    StudySummary m_study;
    StudySettings m_settings;
    ScreeningResult m_screening;
    StudySummary m_analysed; // m_study, or its included listeners only
    bool m_studyShown = false; // a study has been shown, so the settings can be changed
    // The study is shown one part per turn of the event loop (a test's statistics and chart, then
    // the listeners), so that no turn holds the window thread long; a new read makes the parts
    // still waiting of an older one stale.
    int m_readGeneration = 0;
    int m_partsShown = 0;
};

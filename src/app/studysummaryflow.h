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
#include <memory>

class Clock;
class DetachedTask;
class MessageService;
class StudySummaryWindow;
struct StationImportPlan;

class StudySummaryFlow : public QObject
{
    Q_OBJECT
public:
    StudySummaryFlow(const QString &root, MessageService &messages, const Clock &clock, StudySummaryWindow &window);
    ~StudySummaryFlow() override;

    // Shows the window (or brings it to the front) and reads the study anew.
    void open();
    // "Přidat výsledky z jiné stanice" with the folder picked: off the window thread the folder is
    // looked at (stationimport.h); another study's results and a folder imported before are
    // refused, results without a session record need a yes ("Ne" by default); then the copy runs
    // off the window thread, its outcome is told, and the study is read again with the backups
    // and stations included.
    void importStation(const QString &folder);
    bool importRunning() const { return bool(m_importTask); }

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
    // An import from another booth has ended (or was refused) and its outcome has been shown.
    void stationImportFinished();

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
    // The listening-aid settings as the operator set them, stored at once; a failure is shown
    // and the window goes back to what is stored.
    void changeListeningAids(bool aids, bool mustListen);
    void showStoredListeningAids();
    void decideByHand(int row, int decision, const QString &reason);
    // Shows the failure of a settings write and goes back to the settings on the disk.
    void settingsNotStored(const Status &status);
    void planned(const Expected<StationImportPlan> &plan);
    void imported(const Expected<QString> &folder, int listeners, const QString &host);

    QString m_root;
    MessageService &m_messages;
    const Clock &m_clock;
    std::shared_ptr<DetachedTask> m_importTask; // the look or the copy of an import, while it runs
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

#include "app/studysummaryflow.h"

#include "core/session/aidsettings.h"
#include "core/summary/comparisons.h"
#include "core/summary/consistency.h"
#include "core/summary/stationimport.h"
#include "core/workspace/workspace.h"
#include "platform/clock.h"
#include "core/summary/samplestatistics.h"
#include "core/summary/screeningtables.h"
#include "core/summary/studyexport.h"
#include "core/summary/summarytables.h"
#include "platform/messages.h"
#include "ui/studychart.h"
#include "platform/widgets/window.h"
#include "ui/studysummarywindow.h"

#include <QTimer>
#include <algorithm>
#include <utility>

StudySummaryFlow::StudySummaryFlow(
    const QString &root, MessageService &messages, const Clock &clock, StudySummaryWindow &window)
    : m_root(root)
    , m_messages(messages)
    , m_clock(clock)
    , m_window(window)
{
    connect(&m_loader, &StudyLoader::progress, &m_window, &StudySummaryWindow::showProgress);
    connect(&m_loader, &StudyLoader::finished, this, &StudySummaryFlow::show);
    connect(&m_window, &StudySummaryWindow::includeBackupsChanged, this, [this] { read(); });
    connect(&m_window, &StudySummaryWindow::exportRequested, this, &StudySummaryFlow::exportStudyFolder);
    connect(&m_window, &StudySummaryWindow::closed, &m_loader, &StudyLoader::cancel);
    connect(&m_exporter, &StudyExporter::finished, this, &StudySummaryFlow::showExportOutcome);
    connect(&m_window, &StudySummaryWindow::stationImportRequested, this, &StudySummaryFlow::importStation);
    connect(&m_window, &StudySummaryWindow::sampleRoleChanged, this, &StudySummaryFlow::changeRole);
    connect(&m_window, &StudySummaryWindow::thresholdChanged, this, &StudySummaryFlow::changeThreshold);
    connect(&m_window, &StudySummaryWindow::withoutExcludedChanged, this, [this] {
        if (m_studyShown)
            recompute();
    });
    connect(&m_window, &StudySummaryWindow::handDecisionRequested, this, &StudySummaryFlow::decideByHand);
    connect(&m_window, &StudySummaryWindow::listeningAidsChanged, this, &StudySummaryFlow::changeListeningAids);
}

StudySummaryFlow::~StudySummaryFlow()
{
    if (m_importTask)
        m_importTask->cancel();
}

void StudySummaryFlow::importStation(const QString &folder)
{
    if (m_importTask) {
        m_messages.inform(QStringLiteral("Výsledky jiné stanice se ještě přidávají, vyčkejte prosím."));
        return;
    }
    const QString root = m_root;
    // `this` is used only inside calls posted to this object (they run while it lives).
    m_importTask = DetachedTask::start(this, [this, root, folder](DetachedTask &task) {
        Expected<StationImportPlan> plan = planStationImport(Workspace(root), folder);
        task.post([this, plan = std::move(plan)] { planned(plan); });
    });
}

void StudySummaryFlow::planned(const Expected<StationImportPlan> &found)
{
    m_importTask.reset();
    auto refuse = [this](const QString &text, bool error) {
        error ? m_messages.error(text) : m_messages.inform(text);
        emit stationImportFinished();
    };
    if (!found)
        return refuse(found.message(), true);
    StationImportPlan plan = found.value();
    if (const QString foreign = foreignStudyMessage(plan); !foreign.isEmpty())
        return refuse(foreign, true);
    if (const QString already = alreadyImportedMessage(plan); !already.isEmpty())
        return refuse(already, false);
    if (!plan.withoutRecord.isEmpty()
        && !m_messages.ask(withoutRecordQuestion(plan), QStringLiteral("Ano"), QStringLiteral("Ne"))) {
        plan.listeners.erase(std::remove_if(plan.listeners.begin(), plan.listeners.end(),
                                 [](const StationListener &listener) { return !listener.hasRecord; }),
            plan.listeners.end());
        if (plan.listeners.isEmpty())
            return refuse(QStringLiteral("Nic nebylo přidáno."), false);
    }
    const QString root = m_root;
    const QDateTime now = m_clock.now();
    m_importTask = DetachedTask::start(this, [this, root, plan, now](DetachedTask &task) {
        Expected<QString> folder = runStationImport(Workspace(root), plan, now, &task.cancelledFlag());
        task.post([this, folder = std::move(folder), count = int(plan.listeners.size()), host = plan.host] {
            imported(folder, count, host);
        });
    });
}

void StudySummaryFlow::imported(const Expected<QString> &folder, int listeners, const QString &host)
{
    m_importTask.reset();
    if (!folder) {
        m_messages.error(folder.message());
        emit stationImportFinished();
        return;
    }
    m_messages.inform(QStringLiteral("Výsledky %1 ze stanice „%2“ jsou přidány do složky „%3“. Souhrn je čte spolu se "
                                     "zálohami („Včetně záloh“).")
                          .arg(listeners == 1 ? QStringLiteral("1 posluchače") : QStringLiteral("%1 posluchačů").arg(listeners),
                              host, folder.value()));
    if (m_window.includesBackups())
        read();
    else
        m_window.showBackupsIncluded(); // reads again through includeBackupsChanged
    emit stationImportFinished();
}

void StudySummaryFlow::open()
{
    showStoredListeningAids();
    showModeless(&m_window);
    read();
}

void StudySummaryFlow::showStoredListeningAids()
{
    const ListeningAidSettingsRead stored = readListeningAidSettings(m_root);
    m_window.showListeningAids(stored.settings.aids, stored.settings.mustListen);
    if (!stored.problem.isEmpty())
        m_messages.error(stored.problem);
}

void StudySummaryFlow::changeListeningAids(bool aids, bool mustListen)
{
    ListeningAidSettings settings;
    settings.aids = aids;
    settings.mustListen = mustListen;
    if (Status stored = writeListeningAidSettings(m_root, settings); !stored) {
        m_messages.error(stored.message());
        showStoredListeningAids();
    }
}

void StudySummaryFlow::read()
{
    ++m_readGeneration;
    m_studyShown = false;
    m_window.showReading();
    m_loader.start(m_root, m_window.includesBackups());
}

void StudySummaryFlow::show(const StudySummary &summary)
{
    m_study = summary;
    readSettings();
    recompute();
}

void StudySummaryFlow::readSettings()
{
    StudySettingsRead read = readStudySettings(m_root);
    m_settings = read.settings;
    QStringList notes = read.problems;
    // Recordings prepared again since the roles were confirmed: said once, then the new
    // recordings are taken as the ones the roles describe.
    const auto fingerprints = recordingFingerprints(m_root);
    const QVector<int> changed = testsWithChangedRecordings(m_settings, fingerprints);
    if (!changed.isEmpty()) {
        notes << changedRecordingsMessage(changed);
        for (int test : changed)
            m_settings.recordings[size_t(test - 1)] = fingerprints[size_t(test - 1)];
        if (Status stored = writeSampleRoles(m_root, m_settings); !stored)
            notes << stored.message();
    }
    if (!notes.isEmpty())
        m_messages.inform(notes.join(QStringLiteral("\r\n\r\n")));
}

void StudySummaryFlow::recompute()
{
    ++m_readGeneration; // parts of an earlier showing still waiting are stale
    m_screening = screenListeners(m_study, m_settings);
    m_analysed = m_window.withoutExcluded() ? includedOnly(m_study, m_screening.included()) : m_study;
    std::array<std::array<int, kStudySamples>, kStudyTests> roles{};
    for (int test = 1; test <= kStudyTests; ++test)
        for (int sample = 1; sample <= kStudySamples; ++sample)
            roles[size_t(test - 1)][size_t(sample - 1)] = int(m_settings.role(test, sample));
    m_window.showStudySettings(roles, m_settings.thresholdTenths);
    m_partsShown = 0;
    const int generation = m_readGeneration;
    QTimer::singleShot(0, this, [this, generation] { showNextPart(generation); });
}

void StudySummaryFlow::changeRole(int test, int sample, int role)
{
    if (!m_studyShown)
        return;
    m_settings.roles[size_t(test - 1)][size_t(sample - 1)] = SampleRole(role);
    // The roles describe the recordings that hold the slots now.
    for (int s = 1; s <= kStudySamples; ++s)
        m_settings.recordings[size_t(test - 1)][size_t(s - 1)] = recordingFingerprint(m_root, test, s);
    if (Status stored = writeSampleRoles(m_root, m_settings); !stored)
        return settingsNotStored(stored);
    recompute();
}

void StudySummaryFlow::changeThreshold(int tenths)
{
    if (!m_studyShown || tenths == m_settings.thresholdTenths)
        return;
    m_settings.thresholdTenths = qBound(kLowestThresholdTenths, tenths, kHighestThresholdTenths);
    if (Status stored = writeThreshold(m_root, m_settings); !stored)
        return settingsNotStored(stored);
    recompute();
}

void StudySummaryFlow::decideByHand(int row, int decision, const QString &reason)
{
    if (!m_studyShown || row < 0 || row >= m_screening.listeners.size())
        return;
    const ListenerData &listener = m_study.listeners.at(m_screening.listeners.at(row).listener);
    const std::optional<bool> exclude = decision == 1 ? std::optional<bool>(true)
        : decision == 2                               ? std::optional<bool>(false)
                                                      : std::nullopt;
    m_settings.setDecision(listener.source, listener.participant, exclude, reason);
    if (Status stored = writeHandDecisions(m_root, m_settings); !stored)
        return settingsNotStored(stored);
    recompute();
}

void StudySummaryFlow::settingsNotStored(const Status &status)
{
    m_messages.error(status.message());
    // What the window shows must be what is stored.
    m_settings = readStudySettings(m_root).settings;
    recompute();
}

void StudySummaryFlow::showNextPart(int generation)
{
    if (generation != m_readGeneration)
        return;
    if (m_partsShown < kStudyTests) {
        const int test = ++m_partsShown;
        const auto statistics = statisticsFor(m_analysed, test);
        const TestComparisons comparisons = compareSamples(sampleSums(m_analysed, test));
        m_window.showTestSummary(test, sampleTableWithGroups(statistics, comparisons, m_settings.roles[size_t(test - 1)]),
            buildStudyChart(test, statistics, comparisons.letters));
        m_window.showComparisons(test, comparisonTable(comparisons), friedmanText(comparisons));
        QTimer::singleShot(0, this, [this, generation] { showNextPart(generation); });
        return;
    }
    m_window.showListeners(listenerTable(m_analysed, listenerConsistency(m_analysed)), int(m_study.listeners.size()));
    QVector<std::pair<int, QString>> hand;
    hand.reserve(m_screening.listeners.size());
    for (const ListenerScreening &s : m_screening.listeners) {
        const int decision = s.rule == ScreeningRule::HandExcluded ? 1 : s.rule == ScreeningRule::HandReadmitted ? 2 : 0;
        hand.append({decision, s.handReason});
    }
    m_window.showScreening(screeningTable(m_study, m_screening), hand, listenerCountText(m_screening),
        m_screening.notes.join(QLatin1Char('\n')));
    const bool firstShowing = !m_studyShown;
    m_studyShown = true;
    if (firstShowing && !m_study.skipped.isEmpty())
        m_messages.inform(skippedFilesMessage(m_study.skipped));
    emit studyShown();
}

void StudySummaryFlow::exportStudyFolder()
{
    // An export has two stages and either one refuses another request: images being drawn (a count
    // of 0 or more), or the exporter running.
    if (m_exporter.isRunning() || m_exportChartsDrawn >= 0) {
        m_messages.inform(QStringLiteral("Souhrn studie se ještě ukládá, vyčkejte prosím."));
        return;
    }
    m_exportChartsDrawn = 0;
    renderNextChart();
}

void StudySummaryFlow::renderNextChart()
{
    // The images are drawn here, on the window's thread, one per turn of the event loop (each
    // takes tens of milliseconds); the files are written off it.
    if (m_exportChartsDrawn < kStudyTests) {
        m_exportCharts[size_t(m_exportChartsDrawn)] = m_window.chartImage(m_exportChartsDrawn + 1);
        ++m_exportChartsDrawn;
        QTimer::singleShot(0, this, &StudySummaryFlow::renderNextChart);
        return;
    }
    m_exportChartsDrawn = -1;
    m_exporter.start(m_root, m_study, std::exchange(m_exportCharts, {}), {m_screening, m_window.withoutExcluded()});
}

void StudySummaryFlow::showExportOutcome(const Status &status)
{
    if (!status)
        m_messages.error(status.message());
    else
        m_messages.inform(QStringLiteral("Souhrn studie je uložen ve složce %1.").arg(summaryFolderName()));
    emit exportFinished();
}

#include "app/studysummaryflow.h"

#include "core/summary/consistency.h"
#include "core/summary/stationimport.h"
#include "core/workspace/workspace.h"
#include "platform/clock.h"
#include "core/summary/samplestatistics.h"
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
    showModeless(&m_window);
    read();
}

void StudySummaryFlow::read()
{
    ++m_readGeneration;
    m_window.showReading();
    m_loader.start(m_root, m_window.includesBackups());
}

void StudySummaryFlow::show(const StudySummary &summary)
{
    m_study = summary;
    m_partsShown = 0;
    const int generation = m_readGeneration;
    QTimer::singleShot(0, this, [this, generation] { showNextPart(generation); });
}

void StudySummaryFlow::showNextPart(int generation)
{
    if (generation != m_readGeneration)
        return;
    if (m_partsShown < kStudyTests) {
        const int test = ++m_partsShown;
        const auto statistics = statisticsFor(m_study, test);
        m_window.showTestSummary(test, sampleTable(statistics), buildStudyChart(test, statistics));
        QTimer::singleShot(0, this, [this, generation] { showNextPart(generation); });
        return;
    }
    m_window.showListeners(listenerTable(m_study, listenerConsistency(m_study)), int(m_study.listeners.size()));
    if (!m_study.skipped.isEmpty())
        m_messages.inform(skippedFilesMessage(m_study.skipped));
    emit studyShown();
}

void StudySummaryFlow::exportStudyFolder()
{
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
    m_exporter.start(m_root, m_study, std::exchange(m_exportCharts, {}));
}

void StudySummaryFlow::showExportOutcome(const Status &status)
{
    if (!status)
        m_messages.error(status.message());
    else
        m_messages.inform(QStringLiteral("Souhrn studie je uložen ve složce %1.").arg(summaryFolderName()));
    emit exportFinished();
}

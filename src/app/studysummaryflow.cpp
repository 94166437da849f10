#include "app/studysummaryflow.h"

#include "core/summary/consistency.h"
#include "core/summary/samplestatistics.h"
#include "core/summary/studyexport.h"
#include "core/summary/summarytables.h"
#include "platform/messages.h"
#include "platform/studychart.h"
#include "platform/widgets/window.h"
#include "ui/studysummarywindow.h"

#include <QTimer>
#include <utility>

StudySummaryFlow::StudySummaryFlow(const QString &root, MessageService &messages, StudySummaryWindow &window)
    : m_root(root)
    , m_messages(messages)
    , m_window(window)
{
    connect(&m_loader, &StudyLoader::progress, &m_window, &StudySummaryWindow::showProgress);
    connect(&m_loader, &StudyLoader::finished, this, &StudySummaryFlow::show);
    connect(&m_window, &StudySummaryWindow::includeBackupsChanged, this, [this] { read(); });
    connect(&m_window, &StudySummaryWindow::exportRequested, this, &StudySummaryFlow::exportStudyFolder);
    connect(&m_window, &StudySummaryWindow::closed, &m_loader, &StudyLoader::cancel);
    connect(&m_exporter, &StudyExporter::finished, this, &StudySummaryFlow::showExportOutcome);
}

void StudySummaryFlow::open()
{
    showModeless(&m_window);
    read();
}

void StudySummaryFlow::read()
{
    m_window.showReading();
    m_loader.start(m_root, m_window.includesBackups());
}

void StudySummaryFlow::show(const StudySummary &summary)
{
    emit studyArrived();
    m_study = summary;
    std::array<SummaryTable, kStudyTests> sampleTables;
    std::array<QChart *, kStudyTests> charts{};
    for (int test = 1; test <= kStudyTests; ++test) {
        const auto statistics = statisticsFor(summary, test);
        sampleTables[size_t(test - 1)] = sampleTable(statistics);
        charts[size_t(test - 1)] = buildStudyChart(test, statistics);
    }
    m_window.showStudy(sampleTables, charts, listenerTable(summary, listenerConsistency(summary)),
                       int(summary.listeners.size()));
    if (!summary.skipped.isEmpty())
        m_messages.inform(skippedFilesMessage(summary.skipped));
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

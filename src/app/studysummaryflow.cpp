/*
 * Drives the study summary window through two chains of zero-delay timers. A read runs in the
 * loader, whose result show() stores and showNextPart() puts on screen test by test, with the
 * listeners last. An export first draws the chart images, then hands them with the study to the
 * exporter. The connections made in the constructor tie window, loader and exporter together.
 */
#include "app/studysummaryflow.h"

#include "core/summary/consistency.h"
#include "core/summary/samplestatistics.h"
#include "core/summary/studyexport.h"
#include "core/summary/summarytables.h"
#include "platform/messages.h"
#include "ui/studychart.h"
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
    // Makes the parts still queued stale before the new read starts: a timer carrying generation 3
    // then finds 4 and stops.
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
        // Counted up before use, so the tests run from 1 to kStudyTests; the turn after the last
        // one goes on to the listeners.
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
        // Slots count from 0 and tests from 1: with 2 images drawn, slot 2 receives the chart of
        // test 3.
        m_exportCharts[size_t(m_exportChartsDrawn)] = m_window.chartImage(m_exportChartsDrawn + 1);
        ++m_exportChartsDrawn;
        QTimer::singleShot(0, this, &StudySummaryFlow::renderNextChart);
        return;
    }
    m_exportChartsDrawn = -1;
    // The exchange hands the images over and leaves null ones in the member, so none are held
    // after this.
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

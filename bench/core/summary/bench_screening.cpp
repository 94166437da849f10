// Screening and sample comparisons of the study summary: 200 listeners with N = 20 and roles in
// all six tests (a hidden reference and an anchor each), as the window computes them after a
// read or a changed setting: the screening of every listener, the study without the excluded
// ones, then per test the statistics, Friedman, the ten pairs (t, Wilcoxon, Holm), the letters,
// the tables' texts and the box plot with its letters built and drawn. Target: at most 300 ms
// in total (median). The listeners are made in memory (reading is measured by bench_summary).

#include "benchfigures.h"
#include "platform/chartimage.h"
#include "ui/studychart.h"
#include "core/summary/comparisons.h"
#include "core/summary/samplestatistics.h"
#include "core/summary/screening.h"
#include "core/summary/screeningtables.h"

#include <QApplication>
#include <QChart>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kListeners = 200;
constexpr int kRepetitions = 20;
constexpr int kRuns = 9;

// Listener p's rating in tenths: sample 5 (the hidden reference) mostly 1,0, sample 1 (the
// anchor) mostly high, the others spread; every 25th listener rates at random.
int rating(int p, int t, int r, int s)
{
    const int spread = (p * 13 + t * 7 + r * 3 + s * 11 + (r * s) % 7) % 41;
    if (p % 25 == 0)
        return 10 + spread;
    if (s == 5)
        return spread % 17 == 0 ? 15 : 10;
    if (s == 1)
        return 35 + spread % 16;
    return 10 + (s * 6 + spread % 12);
}

StudySummary makeStudy()
{
    StudySummary summary;
    for (int p = 1; p <= kListeners; ++p) {
        ListenerData listener;
        listener.participant = p;
        listener.repetitions = kRepetitions;
        listener.ratings.assign(size_t(kStudyTests * kRepetitions * kStudySamples), 0);
        for (int t = 1; t <= kStudyTests; ++t)
            for (int r = 1; r <= kRepetitions; ++r)
                for (int s = 1; s <= kStudySamples; ++s) {
                    const int tenths = rating(p, t, r, s);
                    listener.ratings[size_t(((t - 1) * kRepetitions + r - 1) * kStudySamples + s - 1)] = quint8(tenths);
                    listener.sums[size_t(t - 1)][size_t(s - 1)] += tenths;
                }
        for (int r = 1; r <= kRepetitions; ++r)
            for (int k = 1; k <= kStudySamples; ++k)
                listener.orders.push_back(quint8((k + r) % 5 + 1));
        summary.listeners.push_back(listener);
    }
    return summary;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv); // charts and their images
    const StudySummary summary = makeStudy();
    StudySettings settings;
    for (int t = 1; t <= kStudyTests; ++t) {
        settings.roles[size_t(t - 1)][4] = SampleRole::HiddenReference;
        settings.roles[size_t(t - 1)][0] = SampleRole::Anchor;
    }
    std::vector<double> total, cpu, screening, comparing, charts;
    int excluded = 0;
    for (int run = 0; run <= kRuns; ++run) { // run 0 warms up and is not counted
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        const ScreeningResult result = screenListeners(summary, settings);
        const StudySummary analysed = includedOnly(summary, result.included());
        const SummaryTable screeningRows = screeningTable(summary, result);
        const double screeningMs = timer.nsecsElapsed() / 1e6;
        std::array<TestComparisons, kStudyTests> comparisons;
        std::array<std::array<SampleStatistics, kStudySamples>, kStudyTests> statistics;
        int rows = 0;
        for (int t = 1; t <= kStudyTests; ++t) {
            statistics[size_t(t - 1)] = statisticsFor(analysed, t);
            comparisons[size_t(t - 1)] = compareSamples(sampleSums(analysed, t));
            rows += int(comparisonTable(comparisons[size_t(t - 1)]).rows.size());
            rows += int(sampleTableWithGroups(statistics[size_t(t - 1)], comparisons[size_t(t - 1)],
                settings.roles[size_t(t - 1)]).rows.size());
        }
        const double comparingMs = timer.nsecsElapsed() / 1e6 - screeningMs;
        qint64 pixels = 0;
        for (int t = 1; t <= kStudyTests; ++t) {
            std::unique_ptr<QChart> chart(
                buildStudyChart(t, statistics[size_t(t - 1)], comparisons[size_t(t - 1)].letters));
            chart->resize(studyChartSize());
            pixels += renderChart(chart.get(), studyChartSize()).sizeInBytes();
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        const double cpuMs = threadCpuMs() - cpuStart;
        if (screeningRows.rows.size() != kListeners || rows != kStudyTests * 15 || pixels <= 0
            || comparisons[0].letters[0].isEmpty()) {
            std::printf("failed: unexpected result\n");
            return 1;
        }
        excluded = result.excludedCount();
        if (run > 0) {
            total.push_back(ms);
            cpu.push_back(cpuMs);
            screening.push_back(screeningMs);
            comparing.push_back(comparingMs);
            charts.push_back(ms - screeningMs - comparingMs);
        }
    }
    std::printf("%d listeners, N = %d, hidden reference and anchor in all six tests; %d excluded\n", kListeners,
        kRepetitions, excluded);
    std::printf("screening, comparisons and box plots with letters (200 x N = 20): median %.1f ms, max %.1f ms, "
                "CPU %.1f ms\n",
        median(total), *std::max_element(total.begin(), total.end()), median(cpu));
    std::printf("  screening and its table %.1f ms, statistics, comparisons and tables %.1f ms, "
                "six charts built and drawn %.1f ms (medians of %d runs)\n",
        median(screening), median(comparing), median(charts), kRuns);
    std::printf("peak memory %.1f MB\n", peakMegabytes());
    return 0;
}

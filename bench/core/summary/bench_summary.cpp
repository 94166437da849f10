// Study summary: reading every result file, the statistics and listener consistency of all six
// tests, the six box-plot charts built and rendered as the window shows them, and the export
// (three CSV files and the six chart images).
// Each configuration runs in a child process of its own, so that its peak memory (VmHWM) is its
// own; the child writes the result files first (not timed).
// Targets: 200 listeners with N = 20 at most 300 ms median; 100 listeners with N = 2000 at most 3 s
// and 500 MB peak (those are 6 000 000 ratings, 6 tests x 5 samples x N x listeners; 600 000
// ratings are 10 listeners with N = 2000 or 100 with N = 200, measured as well).

#include "benchfigures.h"
#include "fakeservices.h"
#include "platform/chartimage.h"
#include "ui/studychart.h"
#include "core/summary/consistency.h"
#include "core/summary/samplestatistics.h"
#include "core/summary/studyexport.h"
#include "core/workspace/numbers.h"
#include "core/workspace/resultfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QChart>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

// A result file of listener `p` with N repetitions, as completion writes it.
static QByteArray resultFile(int p, int repetitions)
{
    std::array<ResultTable, 6> tables;
    for (int t = 1; t <= 6; ++t) {
        ResultTable &table = tables[size_t(t - 1)];
        table << QStringList{"test c.", "vzorek 1", "vzorek 2", "vzorek 3", "vzorek 4", "vzorek 5"};
        std::array<qint64, 5> sums{};
        for (int r = 1; r <= repetitions; ++r) {
            QStringList row{QString::number(r)};
            for (int s = 1; s <= 5; ++s) {
                const int tenths = 10 + (p * 13 + t * 7 + r * 3 + s * 11 + (r * s) % 7) % 41;
                sums[size_t(s - 1)] += tenths;
                row << ratingText(tenths);
            }
            table << row;
        }
        table << QStringList(6, QString());
        QStringList average{QStringLiteral("prumer")};
        for (qint64 sum : sums)
            average << averageText(sum, repetitions);
        table << average;
    }
    QStringList orders;
    for (int r = 1; r <= repetitions; ++r) {
        orders << QStringLiteral(" -- TEST %1 --").arg(r);
        for (int k = 1; k <= 5; ++k)
            orders << QString::number((k + r) % 5 + 1);
    }
    QuestionnaireAnswers answers;
    answers.male = p % 2;
    answers.female = !answers.male;
    answers.age = QString::number(20 + p % 50);
    answers.experienced = p % 3 == 0;
    return encodeLines(resultFileLines(tables, answers, orders, repetitions));
}

static int runChild(int listeners, int repetitions, int runs)
{
    TempWorkspace ws;
    for (int p = 1; p <= listeners; ++p)
        ws.write(QStringLiteral("test - %1.csv").arg(p), resultFile(p, repetitions));
    std::vector<double> total, cpu, read, analyse, drawn, exported;
    for (int run = 0; run <= runs; ++run) { // run 0 warms up and is not counted
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        const StudySummary summary = readStudy(ws.root(), true);
        const double readMs = timer.nsecsElapsed() / 1e6;
        double checksum = 0;
        std::array<std::array<SampleStatistics, kStudySamples>, kStudyTests> statistics;
        for (int test = 1; test <= 6; ++test) {
            statistics[size_t(test - 1)] = statisticsFor(summary, test);
            for (const SampleStatistics &s : statistics[size_t(test - 1)])
                checksum += s.mean.value_or(0) + s.ciHigh.value_or(0);
        }
        const QVector<ListenerConsistency> consistency = listenerConsistency(summary);
        const double analyseMs = timer.nsecsElapsed() / 1e6 - readMs;
        std::array<QImage, kStudyTests> images;
        for (int test = 1; test <= 6; ++test) {
            std::unique_ptr<QChart> chart(buildStudyChart(test, statistics[size_t(test - 1)]));
            chart->resize(studyChartSize());
            images[size_t(test - 1)] = renderChart(chart.get(), studyChartSize());
        }
        const double drawnMs = timer.nsecsElapsed() / 1e6 - readMs - analyseMs;
        const ChartImageSource charts = [&images](int test) { return images[size_t(test - 1)]; };
        const Status status = exportStudy(ws.root(), summary, charts);
        const double ms = timer.nsecsElapsed() / 1e6;
        const double cpuMs = threadCpuMs() - cpuStart;
        if (!status || summary.listeners.size() != listeners || consistency.size() != listeners
            || !summary.skipped.isEmpty() || checksum <= 0) {
            std::printf("failed: %s %s\n", qPrintable(status.message()), qPrintable(skippedFilesMessage(summary.skipped)));
            return 1;
        }
        if (run > 0) {
            total.push_back(ms);
            cpu.push_back(cpuMs);
            read.push_back(readMs);
            analyse.push_back(analyseMs);
            drawn.push_back(drawnMs);
            exported.push_back(ms - readMs - analyseMs - drawnMs);
        }
    }
    std::printf("%d %d %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", listeners, repetitions, median(total),
                *std::max_element(total.begin(), total.end()), median(cpu), median(read), median(analyse),
                median(drawn), median(exported), peakMegabytes());
    return 0;
}

int main(int argc, char *argv[])
{
    if (argc > 4 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv); // charts and PNG encoding
        return runChild(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
    }
    QCoreApplication app(argc, argv);
    std::printf("study summary: read + statistics + consistency + six charts drawn + export; each row in\n"
                "its own process\n");
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly))
        std::printf("machine load average at start: %s\n", loadAverage.readAll().trimmed().constData());
    std::printf("%9s %5s %9s %8s %8s %8s %8s %8s %8s %8s %8s\n", "listeners", "N", "ratings", "median", "max",
                "CPU", "read", "analyse", "charts", "export", "peak MB");
    struct Config
    {
        int listeners, repetitions, runs;
    };
    // Growth with listeners at N = 20, then with N at 100 listeners; 600 000 ratings are 10
    // listeners with N = 2000 or 100 with N = 200 (a repetition holds 6 x 5 ratings).
    const Config configs[] = {{50, 20, 9},    {100, 20, 9},    {200, 20, 9},    {400, 20, 5},   {10, 2000, 5},
                              {100, 200, 5},  {100, 500, 3},   {100, 1000, 3},  {100, 2000, 3}};
    for (const Config &config : configs) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::number(config.listeners),
                     QString::number(config.repetitions), QString::number(config.runs)});
        if (!child.waitForFinished(900000) || child.exitCode() != 0) {
            std::printf("%d listeners, N = %d: the run failed: %s\n", config.listeners, config.repetitions,
                        child.readAllStandardOutput().constData());
            return 1;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 10) {
            std::printf("unexpected output\n");
            return 1;
        }
        std::printf("%9s %5s %9d %8s %8s %8s %8s %8s %8s %8s %8s\n", f[0].constData(), f[1].constData(),
                    config.listeners * config.repetitions * 30, f[2].constData(), f[3].constData(), f[4].constData(),
                    f[5].constData(), f[6].constData(), f[7].constData(), f[8].constData(), f[9].constData());
    }
    std::printf("times in ms (median of the runs after one warm-up; CPU = this thread's CPU time)\n");
    std::printf("targets: 200 listeners, N = 20: median <= 300 ms; 100 listeners, N = 2000: <= 3000 ms and "
                "<= 500 MB\n");
    return 0;
}

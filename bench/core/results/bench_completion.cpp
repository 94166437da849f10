// Completion ("Ukončit") for N = 1 … 2000 repetitions: six per-test files of N rows loaded and
// averaged, six tables and charts filled, six chart images saved, the result file written and
// the per-test files removed. The parent runs every N in a child process of its own, so that
// each N's peak memory (VmHWM) is its own; a child writes the six files afresh before each run
// (not timed), empties the viewer as a session start does, and times completeSession alone.
// Target for N = 2000: median at most 400 ms, peak memory at most 200 MB.

#include "benchfigures.h"
#include "appfixture.h"
#include "ui/resultsviewer.h"
#include "core/workspace/numbers.h"
#include "core/workspace/ratingfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

static QByteArray perTestFile(int test, int repetitions)
{
    QStringList lines{ratingFileHeader()};
    for (int r = 1; r <= repetitions; ++r) {
        QString line = QString::number(r) + QLatin1Char(',');
        for (int s = 1; s <= 5; ++s)
            line += QLatin1Char('"') + ratingText(10 + (test * 7 + r * 3 + s * 11) % 41) + QStringLiteral("\",");
        lines << line;
    }
    return encodeLines(lines);
}

static int runChild(int argc, char *argv[], int repetitions, int runs)
{
    QApplication app(argc, argv);
    AppFixture fixture;
    Windows &forms = fixture.start();
    const int participant = 1;
    fixture.session.participantNumber = participant;
    fixture.session.repetitionCount = repetitions;
    for (int r = 1; r <= repetitions; ++r) {
        fixture.session.orderList << QStringLiteral(" -- TEST %1 --").arg(r);
        for (int k = 1; k <= 5; ++k)
            fixture.session.orderList << QString::number((k + r) % 5 + 1);
    }
    fixture.session.testDone.fill(true); // completion runs once all six tests are done
    fixture.session.answers.male = true;
    fixture.session.answers.experienced = true;
    std::vector<QByteArray> files;
    for (int test = 1; test <= 6; ++test)
        files.push_back(perTestFile(test, repetitions));

    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int run = 0; run <= runs; ++run) { // run 0 warms up and is not counted
        for (int test = 1; test <= 6; ++test)
            fixture.ws.write(names::perTestFile(participant, test), files[test - 1]);
        forms.resultsViewer->clearResults();
        fixture.messages.clear();
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        fixture.application->session().complete();
        const double ms = timer.nsecsElapsed() / 1e6;
        const double cpuMs = threadCpuMs() - cpuStart;
        if (!fixture.messages.all.isEmpty()) {
            std::printf("failed: %s\n", qPrintable(fixture.messages.all.join(QLatin1Char(' '))));
            return 1;
        }
        if (run > 0) {
            times.push_back(ms);
            cpuTimes.push_back(cpuMs);
        }
        app.processEvents();
    }
    std::printf("%d %.1f %.1f %.1f %.1f %.1f\n", repetitions, median(times),
                *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
                median(cpuTimes), peakMegabytes());
    return 0;
}

int main(int argc, char *argv[])
{
    const int runs = 9;
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv, QByteArray(argv[2]).toInt(), runs);

    QCoreApplication app(argc, argv);
    std::printf("completion (offscreen, %d runs per N after one warm-up; each N in its own process)\n", runs);
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly))
        std::printf("machine load average at start: %s\n", loadAverage.readAll().trimmed().constData());
    std::printf("%6s %12s %10s %10s %14s %14s\n", "N", "median ms", "min ms", "max ms", "median CPU ms",
                "peak VmHWM MB");
    for (int repetitions : {1, 10, 100, 1000, 2000}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::number(repetitions)});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::printf("N = %d: the run failed: %s\n", repetitions, child.readAllStandardOutput().constData());
            return 1;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 6) {
            std::printf("N = %d: unexpected output\n", repetitions);
            return 1;
        }
        std::printf("%6s %12s %10s %10s %14s %14s\n", figures[0].constData(), figures[1].constData(),
                    figures[2].constData(), figures[3].constData(), figures[4].constData(), figures[5].constData());
    }
    std::printf("targets for N = 2000: median <= 400 ms, peak <= 200 MB\n");
    return 0;
}

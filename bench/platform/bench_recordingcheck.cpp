// The recording check: the 36 recordings of the six test sets, 10 s each, 48 kHz stereo 16-bit,
// read with libsndfile and measured with libebur128 (integrated loudness and true peak), the
// files in parallel as the window measures them. The process is held to two processors (the
// smallest listening machine), so measuringThreads() gives two threads; a run on every processor
// of this machine is printed beside it. The files were just written, so they come from the page
// cache: this is the cost of decoding and measuring, not of the disk. Peak memory is the
// process's (VmHWM) after all runs.
// Target: at most 1,0 s median on two processors.

#include "benchfigures.h"
#include "benchrecordings.h"
#include "core/recordings/recordingcheck.h"
#include "platform/recordings/loudnessmeter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <sched.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 7;


bool holdToProcessors(int count)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof(all), &all) != 0)
        return false;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return taken == count && sched_setaffinity(0, sizeof(chosen), &chosen) == 0;
}

void run(const QString &label, const QString &root, const LoudnessMeter &meter, const char *target)
{
    std::vector<double> ms;
    int threads = 0;
    int files = 0;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        const RecordingCheck check = checkRecordings(root, meter, CheckLimits());
        ms.push_back(timer.nsecsElapsed() / 1e6);
        threads = check.threads;
        files = int(check.recordings.size());
    }
    const std::vector<double> sorted = [&] {
        std::vector<double> copy = ms;
        std::sort(copy.begin(), copy.end());
        return copy;
    }();
    std::printf("%s (%d files, %d threads measuring, %d runs): median %.1f ms, fastest %.1f ms, slowest %.1f ms%s\n",
                qPrintable(label), files, threads, kRuns, median(ms), sorted.front(), sorted.back(), target);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qint64 bytes = 0;
    for (int set = 1; set <= 6; ++set) {
        QDir(dir.path()).mkdir(QStringLiteral("vzorky%1").arg(set));
        for (int slot = 0; slot <= 5; ++slot) {
            const QString path = QDir(dir.path()).filePath(
                QStringLiteral("vzorky%1/%2").arg(set).arg(slot == 0 ? QStringLiteral("reference.wav")
                                                                      : QStringLiteral("vzorek_%1.wav").arg(slot)));
            if (!writeBenchRecording(path, unsigned(set * 10 + slot), { 10, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.05f, 0.2f })) {
                std::printf("bench_recordingcheck: cannot write %s\n", qPrintable(path));
                return 1;
            }
            bytes += QFileInfo(path).size();
        }
    }
    const LoudnessMeter meter;
    const int processors = QThread::idealThreadCount();
    std::printf("bench_recordingcheck: 36 recordings of 10 s, 48 kHz stereo 16-bit (%.1f MB of files)\n", bytes / 1e6);
    run(QStringLiteral("check of 36 recordings, all %1 processors").arg(processors), dir.path(), meter, "");
    if (!holdToProcessors(2)) {
        std::printf("bench_recordingcheck: cannot hold the process to two processors\n");
        return 1;
    }
    run(QStringLiteral("check of 36 recordings, 2 processors"), dir.path(), meter, "; target <= 1000 ms");
    std::printf("peak memory (VmHWM): %.1f MB\n", peakMegabytes());
    return 0;
}

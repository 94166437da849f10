// Opening a test: preloading the six recordings of a set (reference and five samples), each 10 s
// of 48 kHz stereo 24-bit, decoding included. Every run starts with an empty cache (a new player).
// The files were just written, so they are read from the page cache: this is the decoding cost,
// not the disk's. The first run also pays for the process's first use of that much memory (23 MB
// of samples), which later runs may find already mapped.

#include "benchrecordings.h"
#include "platform/sound/wavplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 9;


} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QStringList paths{dir.filePath(QStringLiteral("reference.wav"))};
    for (int s = 1; s <= 5; ++s)
        paths << dir.filePath(QStringLiteral("vzorek_%1.wav").arg(s));
    qint64 bytes = 0;
    for (int i = 0; i < paths.size(); ++i) {
        if (!writeBenchRecording(paths[i], unsigned(i + 1), { 10, SF_FORMAT_WAV | SF_FORMAT_PCM_24 })) {
            std::printf("bench_preload: cannot write %s\n", qPrintable(paths[i]));
            return 1;
        }
        bytes += QFileInfo(paths[i]).size();
    }

    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        WavPlayer player;
        QElapsedTimer timer;
        timer.start();
        player.preload(paths);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double first = ms.front();
    std::sort(ms.begin(), ms.end());
    std::printf("bench_preload: six 10 s 48 kHz stereo 24-bit recordings (%.1f MB of files), %d runs, %d decoding threads\n",
                bytes / 1e6, kRuns, std::max(1, QThread::idealThreadCount()));
    std::printf("%-58s median %7.1f ms   min %7.1f ms   max %7.1f ms   first run %7.1f ms\n",
                "preload of a test set, decoding included (<= 150 ms)", ms[ms.size() / 2], ms.front(), ms.back(), first);
    return 0;
}

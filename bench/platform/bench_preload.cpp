// Opening a test: preloading the six recordings of a set (reference and five samples), each 10 s
// of 48 kHz stereo 24-bit, decoding included. Every run starts with an empty cache (a new player).
// The files were just written, so they are read from the page cache: this is the decoding cost,
// not the disk's.

#include "platform/wavplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRuns = 9;

bool writeRecording(const QString &path, unsigned seed)
{
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Noise rather than silence or a tone, so that no encoding shortcut flatters the figure.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> data(size_t(10 * info.samplerate * info.channels));
    for (float &value : data)
        value = noise(random);
    sf_writef_float(file, data.data(), 10 * info.samplerate);
    return sf_close(file) == 0;
}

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
        if (!writeRecording(paths[i], unsigned(i + 1))) {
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
    std::sort(ms.begin(), ms.end());

    // The decoded samples (32-bit float) land in fresh memory: the cost of only touching that
    // much new memory once per page, for comparison. In a virtual machine that maps guest memory
    // lazily, this share can dominate.
    const size_t floatsPerFile = size_t(10) * 48000 * 2;
    std::vector<double> touchMs;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        std::vector<std::unique_ptr<float[]>> blocks;
        for (int i = 0; i < paths.size(); ++i) {
            blocks.emplace_back(new float[floatsPerFile]);
            for (size_t at = 0; at < floatsPerFile; at += 1024)
                blocks.back()[at] = 1.0f;
        }
        touchMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(touchMs.begin(), touchMs.end());
    std::printf("bench_preload: six 10 s 48 kHz stereo 24-bit recordings (%.1f MB of files), %d runs\n",
                bytes / 1e6, kRuns);
    std::printf("%-58s median %7.1f ms   min %7.1f ms   max %7.1f ms\n",
                "preload of a test set, decoding included (<= 150 ms)", ms[ms.size() / 2], ms.front(), ms.back());
    std::printf("%-58s median %7.1f ms   min %7.1f ms   max %7.1f ms\n",
                "for comparison: first touch of as much fresh memory", touchMs[touchMs.size() / 2],
                touchMs.front(), touchMs.back());
    std::printf("(%.0f MB of samples; the decoding itself uses %d threads)\n",
                double(paths.size()) * double(floatsPerFile) * 4 / 1e6, std::max(1, QThread::idealThreadCount()));
    return 0;
}

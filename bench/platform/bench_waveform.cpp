// The listening aids' waveform strip as a test opens: the six recordings of a set (reference and
// five samples, each 60 s of 48 kHz stereo 16-bit noise) are preloaded by the real sound output
// and the reference's outline is asked for at the same moment, as the session flow does. Printed:
// the time from the opening to the outline on the window thread, and the time from the opening
// to the first sample's sound being handed to the output (a click at once, which waits for that
// recording's decoding), with and without the outline being read meanwhile: the outline must not
// delay the first sound. Every run starts with an empty cache (a new player); the files were just
// written, so they come from the page cache: this is the decoding cost, not the disk's.
// Target (tools/run-bench.sh): the outline within 50 ms (median).

#include "benchfigures.h"
#include "benchrecordings.h"
#include "platform/sound/wavplayer.h"
#include "platform/sound/waveformreader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 11;
constexpr int kSeconds = 60;
constexpr int kColumns = 1000;


struct Opening
{
    double outlineMs = -1;
    double firstSoundMs = 0;
};

// One opening: preload, the outline asked for when `withOutline`, and a click on the first sample.
Opening open(const QStringList &paths, bool withOutline)
{
    Opening opening;
    WavPlayer player;
    WaveformReader reader;
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    player.preload(paths);
    if (withOutline) {
        reader.requestWaveform(paths.first(), kColumns, [&](const QString &, const Waveform &outline) {
            opening.outlineMs = outline.isEmpty() ? -2 : timer.nsecsElapsed() / 1e6;
            loop.quit();
        });
    }
    player.playWav(paths.at(1));
    opening.firstSoundMs = timer.nsecsElapsed() / 1e6;
    if (withOutline && opening.outlineMs == -1) {
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return opening;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QStringList paths { dir.filePath(QStringLiteral("reference.wav")) };
    for (int s = 1; s <= 5; ++s)
        paths << dir.filePath(QStringLiteral("vzorek_%1.wav").arg(s));
    for (int i = 0; i < paths.size(); ++i) {
        if (!writeBenchRecording(paths[i], unsigned(i + 1), { kSeconds })) {
            std::printf("bench_waveform: cannot write %s\n", qPrintable(paths[i]));
            return 1;
        }
    }
    std::vector<double> outline, firstWith, firstWithout;
    for (int run = 0; run < kRuns; ++run) {
        // Alternately, so that a change in the machine's load touches both alike.
        const Opening with = open(paths, true);
        if (with.outlineMs < 0) {
            std::printf("bench_waveform: no outline came (%s)\n", with.outlineMs == -1 ? "timeout" : "empty");
            return 1;
        }
        outline.push_back(with.outlineMs);
        firstWith.push_back(with.firstSoundMs);
        firstWithout.push_back(open(paths, false).firstSoundMs);
    }
    auto slowest = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("waveform of a 60 s stereo 48 kHz reference ready after the test opens (%d columns, %d runs): "
                "median %.1f ms, slowest %.1f ms\n",
        kColumns, kRuns, median(outline), slowest(outline));
    std::printf("first sound after opening, six 60 s recordings, with the waveform read meanwhile: median %.1f ms, "
                "slowest %.1f ms; without: median %.1f ms, slowest %.1f ms\n",
        median(firstWith), slowest(firstWith), median(firstWithout), slowest(firstWithout));
    std::printf("peak memory %.1f MB\n", peakMegabytes());
    return 0;
}

// The listening aids' waveform strip as a test opens: a session of the real program (its windows
// and flows, the real sound output and WaveformReader) opens test 1, whose six recordings are 60 s
// of 48 kHz stereo 16-bit noise, with "Pomůcky poslechu" on, and the listener clicks the first
// sample at once. Printed: the time from the click on the test to the reference's outline reaching
// the rating screen, and the time from the click on the test to the return of the click on the
// first sample (which waits for that recording's decoding), with the aids on and off: the
// outline must not delay the first sound. Each session uses a fresh sound output, so nothing is
// decoded before; the files were just written, so they come from the page cache.
// Target (tools/run-bench.sh): the outline within 50 ms (median).

#include "app/application.h"
#include "app/services.h"
#include "benchfigures.h"
#include "benchrecordings.h"
#include "benchsession.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "fakeservices.h"
#include "platform/sound/wavplayer.h"
#include "platform/sound/waveformreader.h"
#include "platform/widgets/bitbtn.h"
#include "ui/mainwindow.h"
#include "ui/questionnaireform.h"
#include "ui/ratingscreen.h"
#include "ui/testlist.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSessions = 11;

// Passes requests to the real reader and notes when the outline is handed to the screen.
class TimedWaveforms : public WaveformSource
{
public:
    void requestWaveform(const QString &path, int columns, Ready ready) override
    {
        m_reader.requestWaveform(path, columns, [this, ready](const QString &p, const Waveform &outline) {
            ready(p, outline);
            deliveredAt = clock ? clock->nsecsElapsed() / 1e6 : -1;
            empty = outline.isEmpty();
            if (loop)
                loop->quit();
        });
    }
    void cancelWaveform() override { m_reader.cancelWaveform(); }

    const QElapsedTimer *clock = nullptr;
    QEventLoop *loop = nullptr;
    double deliveredAt = -1;
    bool empty = false;

private:
    WaveformReader m_reader;
};

struct Opening
{
    double outlineMs = -1;
    double firstSoundMs = 0;
};

// One session that opens test 1 and clicks its first sample at once.
Opening openTest(const TempWorkspace &ws)
{
    removeEarlierSessions(ws);
    Workspace workspace(ws.root());
    SessionState session;
    FakeMessages messages;
    FakeClock clock;
    WavPlayer sound;
    FakeCalibration calibration;
    TimedWaveforms waveforms;
    Services services { workspace, session, messages, sound, clock, calibration };
    services.waveforms = &waveforms;
    Application application(services);
    Windows *forms = &application.windows();
    startSessionToTestList(*forms);
    QApplication::processEvents();
    auto *test = forms->testList->findChild<BitBtn *>(QStringLiteral("BitBtn1"));
    QEventLoop loop;
    QElapsedTimer timer;
    waveforms.clock = &timer;
    waveforms.loop = &loop;
    timer.start();
    test->click();
    clickControl(forms->ratingScreen.get(), "Button2");
    Opening opening;
    opening.firstSoundMs = timer.nsecsElapsed() / 1e6;
    if (!forms->ratingScreen->isVisible()) {
        std::printf("test 1 did not open: %s\n", qPrintable(messages.all.join(QLatin1Char('|'))));
        std::exit(1);
    }
    if (waveforms.deliveredAt < 0) {
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (waveforms.deliveredAt >= 0 && waveforms.empty) {
        std::printf("the outline came empty\n");
        std::exit(1);
    }
    opening.outlineMs = waveforms.deliveredAt;
    forms->ratingScreen->closeCompletedTest();
    application.session().endSession();
    return opening;
}

double slowest(const std::vector<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char *argv[])
{
    quietOffscreenWarnings();
    QApplication app(argc, argv);
    TempWorkspace ws;
    for (int n = 1; n <= 6; ++n) {
        // Test 1 is the one opened; the other sets only need to be there.
        const BenchRecording recording { n == 1 ? 60 : 1 };
        ws.mkdir(QStringLiteral("vzorky%1").arg(n));
        bool written = writeBenchRecording(ws.path(QStringLiteral("vzorky%1/reference.wav").arg(n)), unsigned(n * 6), recording);
        for (int s = 1; s <= 5; ++s)
            written = written && writeBenchRecording(ws.path(QStringLiteral("vzorky%1/vzorek_%2.wav").arg(n).arg(s)),
                                     unsigned(n * 6 + s), recording);
        if (!written) {
            std::printf("bench_waveform: cannot write the recordings\n");
            return 1;
        }
    }
    ws.mkdir(QStringLiteral("dotazniky"));
    ws.writeLines(QStringLiteral("vzorky1/data"), orderFileLines(QVector<PresentationOrder>(2, { 1, 2, 3, 4, 5 })));

    std::vector<double> outline, firstWith, firstWithout;
    for (int run = 0; run < kSessions; ++run) {
        // Alternately, so that a change in the machine's load touches both alike.
        ws.writeLines(QStringLiteral("studie/pomucky_poslechu.txt"), { "pomucky_poslechu;ano", "povinny_poslech;ne" });
        const Opening with = openTest(ws);
        if (with.outlineMs < 0) {
            std::printf("bench_waveform: no outline came within 5 s\n");
            return 1;
        }
        outline.push_back(with.outlineMs);
        firstWith.push_back(with.firstSoundMs);
        ws.writeLines(QStringLiteral("studie/pomucky_poslechu.txt"), { "pomucky_poslechu;ne", "povinny_poslech;ne" });
        firstWithout.push_back(openTest(ws).firstSoundMs);
    }
    std::printf("waveform of a 60 s stereo 48 kHz reference ready after the test opens (%d openings): "
                "median %.1f ms, slowest %.1f ms\n",
        kSessions, median(outline), slowest(outline));
    std::printf("first sound after opening, six 60 s recordings, aids on (the outline read meanwhile): median %.1f ms, "
                "slowest %.1f ms; aids off: median %.1f ms, slowest %.1f ms\n",
        median(firstWith), slowest(firstWith), median(firstWithout), slowest(firstWithout));
    std::printf("peak memory %.1f MB\n", peakMegabytes());
    return 0;
}

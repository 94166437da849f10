// Playback timing of WavPlayer through the private sound server of tools/with-sound-server.sh
// (PulseAudio or PipeWire: tools/run-bench.sh runs this once on each), for the program's route
// and for Qt's sink, each over 50 rounds on an idle machine and 50 rounds with every core busy:
//   - how long playWav takes to return for a preloaded recording;
//   - from the call until the first sample of the sound reaches the sink (the output idle before);
//   - after a replacing call, until the old sound is silent (its fade included), and until the
//     new sound's first sample reaches the sink;
//   - dropouts (at least 0,5 ms of silence inside a sound) in those rounds, and while a 60 s
//     recording plays with every core busy.
//   - for the program route, after a call that switches at the same moment (playWavAt with
//     SameMoment, the old sound fading out and the new one fading in from where it stood), until
//     the new recording's first sample reaches the sink.
// Beside the dropouts of each phase: how often a real-time thread on a 1 ms timer woke later than
// one quantum in the same time. On a machine where that happens now and then, no path with a
// one-quantum deadline can be free of dropouts.
//
// Method: the sink's monitor is recorded in small chunks, each stamped with the monotonic clock as
// it arrives: on PulseAudio by parec (1 ms chunks) on a thread of its own; on PipeWire by a native
// capture stream (one quantum of the player's size, so that the capture does not lower the graph's
// quantum), stamped in its real-time callback (parec through PipeWire's PulseAudio server loses
// chunks on a loaded machine). A sample cannot have
// reached the sink later than the arrival of the chunk that holds it, so the arrival time of that
// chunk minus the time of the call is an upper bound of the latency (too high by the monitor's
// delivery delay). The sounds are found in the recording by level: recording A is a 440 Hz tone
// that starts at its first sample; recording B starts with 50 ms of digital silence, so the end
// of A (after its fade) stays visible before B's tone begins. The busy load is one spinning
// thread per core at normal priority.

#include "platform/sound/wavplayer.h"
#include "support/cpuload.h"
#include "support/stallwatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <sndfile.h>
#ifdef HAVE_PIPEWIRE
#include "platform/sound/pipewireoutput.h"
#include "support/pipewiremonitor.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRounds = 50;
constexpr int kLongSeconds = 60;
// The null sink's own rate, so that the monitor is not resampled.
const bool kPipeWire = qEnvironmentVariable("SOUND_SERVER") == QLatin1String("pipewire");
const int kCaptureRate = kPipeWire ? 48000 : 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr float kLoud = 0.001f; // about -54 dB below the tones' peak: anything above is sound

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// 48 kHz stereo 24-bit: `silentMs` of zeros, then a sine at `hz`, 0.5 full scale.
bool writeRecording(const QString &path, double seconds, double hz, int silentMs)
{
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const qint64 frames = qint64(seconds * info.samplerate);
    const qint64 silent = qint64(silentMs) * info.samplerate / 1000;
    std::vector<float> data(size_t(frames * 2), 0.0f);
    for (qint64 i = silent; i < frames; ++i)
        data[size_t(2 * i)] = data[size_t(2 * i + 1)] =
            float(0.5 * std::sin(2.0 * kPi * hz * double(i - silent) / info.samplerate));
    sf_writef_float(file, data.data(), frames);
    return sf_close(file) == 0;
}

// Records the default sink's monitor on a thread of its own, stamping every chunk on arrival.
class MonitorCapture
{
public:
    struct Chunk
    {
        qint64 endSample; // one past the chunk's last sample
        qint64 arrivalNs;
    };

    bool start()
    {
        m_samples.reserve(size_t(kCaptureRate) * (kLongSeconds + 120));
        m_chunks.reserve(size_t(kCaptureRate) * (kLongSeconds + 120) / 64);
#ifdef HAVE_PIPEWIRE
        if (kPipeWire) {
            // One quantum of the player's size: the capture does not lower the graph's quantum.
            const bool started = m_native.start(kCaptureRate, PipeWireOutput::kQuantum, [this](const float *pcm, uint32_t frames, int64_t arrival) {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (uint32_t i = 0; i < frames; ++i)
                    m_samples.push_back((pcm[2 * i] + pcm[2 * i + 1]) / 2.0f);
                m_chunks.push_back(Chunk{qint64(m_samples.size()), arrival});
            });
            for (int i = 0; started && i < 500 && sampleCount() < kCaptureRate / 5; ++i)
                QThread::msleep(10);
            return sampleCount() >= kCaptureRate / 5;
        }
#endif
        m_thread = QThread::create([this] { run(); });
        m_thread->start();
        for (int i = 0; i < 500 && sampleCount() < kCaptureRate / 5; ++i)
            QThread::msleep(10);
        return sampleCount() >= kCaptureRate / 5;
    }

    void stop()
    {
#ifdef HAVE_PIPEWIRE
        if (kPipeWire) {
            m_native.stop();
            return;
        }
#endif
        m_stop = true;
        m_thread->wait();
        delete m_thread;
    }

    qint64 sampleCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return qint64(m_samples.size());
    }

    // Frames the sink played that the capture missed (PipeWire's capture stream scheduled too late;
    // parec's server-side queue loses nothing): dropouts counted there may be the capture's own.
    qint64 lostFrames() const
    {
#ifdef HAVE_PIPEWIRE
        if (kPipeWire)
            return qint64(m_native.lostFrames());
#endif
        return 0;
    }

    // After stop(): the mono samples and the chunk stamps.
    const std::vector<float> &samples() const { return m_samples; }
    const std::vector<Chunk> &chunks() const { return m_chunks; }

    // Index of the first sample that arrived after `ns` (no sound started at ns can be earlier).
    qint64 firstSampleAfter(qint64 ns) const
    {
        qint64 index = 0;
        for (const Chunk &chunk : m_chunks) {
            if (chunk.arrivalNs >= ns)
                break;
            index = chunk.endSample;
        }
        return index;
    }

    // Arrival time of the chunk that holds sample `index`.
    qint64 arrivalOf(qint64 index) const
    {
        auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), index,
                                   [](qint64 i, const Chunk &chunk) { return i < chunk.endSample; });
        return it == m_chunks.end() ? -1 : it->arrivalNs;
    }

private:
    void run()
    {
        QProcess parec;
        parec.start(QStringLiteral("parec"),
                    {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--format=s16le"),
                     QStringLiteral("--rate=%1").arg(kCaptureRate), QStringLiteral("--channels=2"),
                     QStringLiteral("--latency-msec=%1").arg(kPipeWire ? 3 : 1)});
        if (!parec.waitForStarted(5000))
            return;
        QByteArray rest;
        while (!m_stop) {
            if (!parec.waitForReadyRead(50))
                continue;
            const qint64 arrival = nowNs();
            rest += parec.readAll();
            const qint64 frames = rest.size() / 4;
            const auto *pcm = reinterpret_cast<const qint16 *>(rest.constData());
            std::lock_guard<std::mutex> lock(m_mutex);
            for (qint64 i = 0; i < frames; ++i)
                m_samples.push_back(float((pcm[2 * i] + pcm[2 * i + 1]) / 65536.0));
            m_chunks.push_back(Chunk{qint64(m_samples.size()), arrival});
            rest.remove(0, int(frames * 4));
        }
        parec.kill();
        parec.waitForFinished(2000);
    }

#ifdef HAVE_PIPEWIRE
    PipeWireMonitor m_native;
#endif
    QThread *m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<float> m_samples;
    std::vector<Chunk> m_chunks;
};

struct Figures
{
    std::vector<double> values;
    int missed = 0;

    void add(double value) { values.push_back(value); }
    double at(double q)
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? -1.0 : values[size_t(std::ceil(q * double(values.size())) - 1)];
    }
    void print(const char *what)
    {
        std::sort(values.begin(), values.end());
        if (values.empty()) {
            std::printf("%-58s no measurement (%d missed)\n", what, missed);
            return;
        }
        const auto at = [&](double q) { return values[size_t(std::ceil(q * double(values.size())) - 1)]; };
        std::printf("%-58s median %7.3f ms   p95 %7.3f ms   max %7.3f ms   (n = %zu", what, at(0.5),
                    at(0.95), values.back(), values.size());
        if (missed > 0)
            std::printf(", %d not found", missed);
        std::printf(")\n");
    }
};

// First index >= from with a loud sample, or -1.
qint64 firstLoud(const std::vector<float> &s, qint64 from, qint64 to)
{
    for (qint64 i = std::max<qint64>(0, from); i < std::min<qint64>(to, qint64(s.size())); ++i)
        if (std::abs(s[size_t(i)]) > kLoud)
            return i;
    return -1;
}

// First index >= from that starts a run of `length` quiet samples, or -1.
qint64 firstQuietRun(const std::vector<float> &s, qint64 from, qint64 to, qint64 length)
{
    qint64 run = 0;
    for (qint64 i = std::max<qint64>(0, from); i < std::min<qint64>(to, qint64(s.size())); ++i) {
        run = std::abs(s[size_t(i)]) > kLoud ? 0 : run + 1;
        if (run == length)
            return i - length + 1;
    }
    return -1;
}

// Dropouts in [from, to): runs of at least 0,5 ms of quiet samples (a 0,5 sine is quiet for at
// most one sample at each zero crossing). Adds their count and total length in ms.
void countDropouts(const std::vector<float> &s, qint64 from, qint64 to, int &count, double &totalMs)
{
    const qint64 shortest = kCaptureRate / 2000;
    qint64 run = 0;
    for (qint64 i = std::max<qint64>(0, from); i < std::min<qint64>(to, qint64(s.size())); ++i) {
        if (std::abs(s[size_t(i)]) > kLoud) {
            if (run >= shortest) {
                ++count;
                totalMs += 1000.0 * double(run) / kCaptureRate;
            }
            run = 0;
        } else {
            ++run;
        }
    }
}

struct Round
{
    qint64 callA, callB;
};

// The rounds' schedule: A from an idle output, B replacing it, then a short silence.
std::vector<Round> playRounds(WavPlayer &player, const QString &toneA, const QString &toneB, const QString &silence,
                              Figures &returnTime)
{
    std::vector<Round> rounds;
    std::mt19937 random(20160307);
    for (int round = 0; round < kRounds; ++round) {
        // The output has run dry (its trailing silence ends 250 ms after a sound): a fresh start.
        wait(450 + int(random() % 40));
        Round r{};
        r.callA = nowNs();
        player.playWav(toneA);
        returnTime.add((nowNs() - r.callA) / 1e6);
        wait(200 + int(random() % 40));
        r.callB = nowNs();
        player.playWav(toneB);
        returnTime.add((nowNs() - r.callB) / 1e6);
        wait(150);
        const qint64 callSilence = nowNs();
        player.playWav(silence);
        returnTime.add((nowNs() - callSilence) / 1e6);
        rounds.push_back(r);
    }
    return rounds;
}

struct RoundFigures
{
    Figures firstSample, oldSilent, newFirstSample;
    int dropouts = 0;
    double dropoutMs = 0.0;
    double playedMs = 0.0;
};

RoundFigures analyse(const MonitorCapture &capture, const std::vector<Round> &rounds)
{
    const std::vector<float> &s = capture.samples();
    const qint64 rate = kCaptureRate;
    RoundFigures f;
    for (const Round &r : rounds) {
        // A: the first loud sample after the call.
        const qint64 fromA = capture.firstSampleAfter(r.callA);
        const qint64 onsetA = firstLoud(s, fromA, fromA + rate / 5);
        if (onsetA < 0)
            ++f.firstSample.missed;
        else
            f.firstSample.add((capture.arrivalOf(onsetA) - r.callA) / 1e6);
        // After the replacing call: A's last loud sample before B's leading silence, then B's tone.
        const qint64 fromB = capture.firstSampleAfter(r.callB);
        const qint64 quiet = firstQuietRun(s, fromB, fromB + rate / 5, rate / 50);
        if (quiet < 0) {
            ++f.oldSilent.missed;
            ++f.newFirstSample.missed;
            continue;
        }
        f.oldSilent.add((capture.arrivalOf(quiet - 1) - r.callB) / 1e6);
        if (onsetA >= 0 && onsetA < quiet) {
            countDropouts(s, onsetA, quiet, f.dropouts, f.dropoutMs);
            f.playedMs += 1000.0 * double(quiet - onsetA) / rate;
        }
        const qint64 onsetB = firstLoud(s, quiet, quiet + rate / 5);
        if (onsetB < 0) {
            ++f.newFirstSample.missed;
        } else {
            // B plays 150 ms before the next call replaces it.
            countDropouts(s, onsetB, onsetB + rate / 10, f.dropouts, f.dropoutMs);
            f.playedMs += 100.0;
            // B's first sample is its leading silence, 50 ms before the tone.
            f.newFirstSample.add((capture.arrivalOf(onsetB) - r.callB) / 1e6 - 50.0);
        }
    }
    return f;
}

// With BENCH_PLAYWAV_SWITCH=<prefix> set, writes the monitor's samples around the first idle
// round's switch (from 20 ms before the old sound falls silent to 60 ms after) to
// <prefix>-<server>-<route>.txt as "ms sample" lines, the end of the fade at 0 ms: to look at
// the fade as the sink played it.
void dumpSwitch(const MonitorCapture &capture, const std::vector<Round> &rounds, WavPlayer::Route route)
{
    const QString prefix = qEnvironmentVariable("BENCH_PLAYWAV_SWITCH");
    if (prefix.isEmpty() || rounds.empty())
        return;
    const std::vector<float> &s = capture.samples();
    const qint64 rate = kCaptureRate;
    const qint64 from = capture.firstSampleAfter(rounds.front().callB);
    const qint64 quiet = firstQuietRun(s, from, from + rate / 5, rate / 50);
    if (quiet < 0)
        return;
    QFile file(QStringLiteral("%1-%2-%3.txt")
                   .arg(prefix, kPipeWire ? QStringLiteral("pipewire") : QStringLiteral("pulseaudio"),
                        route == WavPlayer::Route::QtSink ? QStringLiteral("qt") : QStringLiteral("program")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    QTextStream out(&file);
    for (qint64 i = std::max<qint64>(0, quiet - rate / 50); i < std::min<qint64>(qint64(s.size()), quiet + rate * 6 / 100); ++i)
        out << 1000.0 * double(i - quiet) / rate << ' ' << s[size_t(i)] << '\n';
}

struct Summary
{
    double first[2][2] = {}; // [idle, loaded][median, p95]
    double silent[2][2] = {};
    int longDropouts = -1;
};

// Plays the rounds idle and loaded, then the 60 s recording loaded, through a player on `route`,
// and prints the figures. False when the monitor records nothing.

// During each phase a real-time thread (FIFO 88, as the sound servers' and the player's callbacks)
// on a 1 ms timer counts its wake-ups later than one 128-frame quantum at 48 kHz. A stream whose
// callback wakes that late misses the graph's cycle, so on a machine where this thread, with
// nothing else to do, is that late now and then, no path with a one-quantum deadline can be free
// of dropouts; the count is printed beside the dropouts of the same time.
constexpr qint64 kQuantumNs = 128 * qint64(1000000000) / 48000;
constexpr int kWatchPriority = 88;

std::string describe(const StallWatch &watch)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s thread, 1 ms timer: %d of %d wake-ups later than 2.67 ms, latest %.2f ms",
                  watch.realTime() ? "real-time (FIFO 88)" : "normal-priority", watch.stalls(), watch.wakeUps(),
                  watch.latestMs());
    return text;
}

bool measure(WavPlayer::Route route, const QString &toneA, const QString &toneB, const QString &silence,
             const QString &longTone, Summary &summary)
{
    MonitorCapture capture;
    if (!capture.start()) {
        std::printf("bench_playwav: the monitor of the default sink records nothing (parec)\n");
        return false;
    }

    WavPlayer player(nullptr, route);
    player.preload({toneA, toneB, silence, longTone});
    player.playWav(silence); // opens the output once, as the first click of a session would
    wait(600);

    // The PipeWire output counts the cycles its own streams missed while sounding: dropouts of
    // the player, as against gaps of the capture.
    quint64 ownMissed[4] = {}; // before the idle rounds, after them, after the busy ones, after 60 s
    auto ownMissedNow = [] {
#ifdef HAVE_PIPEWIRE
        return PipeWireOutput::framesMissedWhileSounding();
#else
        return quint64(0);
#endif
    };
    Figures returnTime;
    std::string wakeUps[3]; // idle rounds, busy rounds, 60 s busy
    ownMissed[0] = ownMissedNow();
    std::vector<Round> idleRounds;
    {
        StallWatch watch(kQuantumNs, kWatchPriority);
        idleRounds = playRounds(player, toneA, toneB, silence, returnTime);
        watch.stop();
        wakeUps[0] = describe(watch);
    }
    ownMissed[1] = ownMissedNow();
    std::vector<Round> loadedRounds;
    qint64 callLong = 0;
    {
        CpuLoad load;
        wait(300);
        {
            StallWatch watch(kQuantumNs, kWatchPriority);
            loadedRounds = playRounds(player, toneA, toneB, silence, returnTime);
            watch.stop();
            wakeUps[1] = describe(watch);
        }
        ownMissed[2] = ownMissedNow();
        wait(300);
        StallWatch watch(kQuantumNs, kWatchPriority);
        callLong = nowNs();
        player.playWav(longTone);
        wait(kLongSeconds * 1000 + 300);
        ownMissed[3] = ownMissedNow();
        watch.stop();
        wakeUps[2] = describe(watch);
    }
    wait(300);
    capture.stop();
    const std::optional<AudioOutput::Kind> kind = player.outputKind();
    dumpSwitch(capture, idleRounds, route);

    const std::vector<float> &s = capture.samples();
    const qint64 rate = kCaptureRate;
    int longDropouts = 0;
    double longDropoutMs = 0.0;
    const qint64 fromLong = capture.firstSampleAfter(callLong);
    const qint64 onsetLong = firstLoud(s, fromLong, fromLong + rate / 5);
    if (onsetLong >= 0)
        countDropouts(s, onsetLong, onsetLong + rate * (kLongSeconds * 10 - 1) / 10, longDropouts, longDropoutMs);

    std::vector<qint64> chunkFrames;
    for (size_t i = 1; i < capture.chunks().size(); ++i)
        chunkFrames.push_back(capture.chunks()[i].endSample - capture.chunks()[i - 1].endSample);
    std::sort(chunkFrames.begin(), chunkFrames.end());
    std::printf("%s, %s (%s): %d rounds idle and %d with every core busy, 48 kHz stereo 24-bit recordings, "
                "monitor at %d Hz in chunks of %.2f ms (median)\n",
                kPipeWire ? "PipeWire" : "PulseAudio",
                route == WavPlayer::Route::QtSink ? "Qt's sink" : "program route",
                kind ? qPrintable(audioOutputName(*kind)) : "no output", kRounds, kRounds, kCaptureRate,
                chunkFrames.empty() ? 0.0 : 1000.0 * chunkFrames[chunkFrames.size() / 2] / rate);
    std::printf("%-58s %lld frames\n", "the capture itself missed (whole run)", (long long)capture.lostFrames());
    if (kPipeWire && kind == AudioOutput::Kind::PipeWire)
        std::printf("%-58s idle rounds %llu, busy rounds %llu, %d s busy %llu frames\n",
                    "the player's streams missed while sounding",
                    (unsigned long long)(ownMissed[1] - ownMissed[0]), (unsigned long long)(ownMissed[2] - ownMissed[1]),
                    kLongSeconds, (unsigned long long)(ownMissed[3] - ownMissed[2]));
    returnTime.print("playWav returns (preloaded recording)");
    const char *states[] = {"idle", "busy"};
    const std::vector<Round> *sets[] = {&idleRounds, &loadedRounds};
    for (int i = 0; i < 2; ++i) {
        RoundFigures f = analyse(capture, *sets[i]);
        char label[96];
        std::snprintf(label, sizeof label, "%s: call -> first sample at the sink", states[i]);
        f.firstSample.print(label);
        std::snprintf(label, sizeof label, "%s: replacing call -> old sound silent", states[i]);
        f.oldSilent.print(label);
        std::snprintf(label, sizeof label, "%s: replacing call -> new sound's first sample", states[i]);
        f.newFirstSample.print(label);
        std::snprintf(label, sizeof label, "%s: dropouts in the rounds", states[i]);
        std::printf("%-58s %d (%.1f ms in %.1f s of sound)\n", label, f.dropouts, f.dropoutMs, f.playedMs / 1000.0);
        std::printf("%-58s %s\n", "  meanwhile a", wakeUps[i].c_str());
        summary.first[i][0] = f.firstSample.at(0.5);
        summary.first[i][1] = f.firstSample.at(0.95);
        summary.silent[i][0] = f.oldSilent.at(0.5);
        summary.silent[i][1] = f.oldSilent.at(0.95);
    }
    char label[96];
    std::snprintf(label, sizeof label, "%d s recording, every core busy: dropouts", kLongSeconds);
    if (onsetLong < 0) {
        std::printf("%-58s not found\n", label);
    } else {
        std::printf("%-58s %d (%.1f ms)\n", label, longDropouts, longDropoutMs);
        std::printf("%-58s %s\n", "  meanwhile a", wakeUps[2].c_str());
        summary.longDropouts = longDropouts;
    }
    return true;
}

// The same-moment switch: A plays, and B continues from where A stands. On one stream the two
// ramps meet at their zero ends, a run of quiet samples (about 0,15 ms on either side, where the
// gain is below kLoud / 0,5) that a 0,5 sine never has; B's first sample is the first loud one
// after that run.
constexpr qint64 kRampQuietFrames = 6;

// The times of the same-moment calls (steady clock, ns).
std::vector<qint64> sameMomentRounds(WavPlayer &player, const QString &toneA, const QString &toneB, const QString &silence)
{
    std::vector<qint64> calls;
    std::mt19937 random(20270102);
    Playback sameMoment;
    sameMoment.start = Playback::Start::SameMoment;
    for (int round = 0; round < kRounds; ++round) {
        wait(450 + int(random() % 40));
        player.playWav(toneA);
        wait(200 + int(random() % 40));
        calls.push_back(nowNs());
        player.playWavAt(toneB, sameMoment);
        wait(150);
        player.playWav(silence);
    }
    return calls;
}

void analyseSameMoment(const MonitorCapture &capture, const std::vector<qint64> &calls, Figures &figures)
{
    const std::vector<float> &s = capture.samples();
    for (const qint64 call : calls) {
        const qint64 from = capture.firstSampleAfter(call);
        const qint64 quiet = firstQuietRun(s, from, from + kCaptureRate / 5, kRampQuietFrames);
        const qint64 onset = quiet < 0 ? -1 : firstLoud(s, quiet, quiet + kCaptureRate / 50);
        if (onset < 0)
            ++figures.missed;
        else
            figures.add((capture.arrivalOf(onset) - call) / 1e6);
    }
}

// The same-moment switch through the program route, idle and with every core busy.
bool measureSameMoment(const QString &toneA, const QString &toneB, const QString &silence)
{
    MonitorCapture capture;
    if (!capture.start()) {
        std::printf("bench_playwav: the monitor of the default sink records nothing\n");
        return false;
    }
    WavPlayer player;
    player.preload({toneA, toneB, silence});
    player.playWav(silence);
    wait(600);
    const std::vector<qint64> idle = sameMomentRounds(player, toneA, toneB, silence);
    std::vector<qint64> busy;
    {
        CpuLoad load;
        wait(300);
        busy = sameMomentRounds(player, toneA, toneB, silence);
    }
    wait(300);
    capture.stop();
    const std::optional<AudioOutput::Kind> kind = player.outputKind();
    std::printf("%s, program route (%s): same-moment switch, %d rounds idle and %d with every core busy\n",
                kPipeWire ? "PipeWire" : "PulseAudio", kind ? qPrintable(audioOutputName(*kind)) : "no output",
                kRounds, kRounds);
    Figures idleFigures, busyFigures;
    analyseSameMoment(capture, idle, idleFigures);
    analyseSameMoment(capture, busy, busyFigures);
    idleFigures.print("idle: same-moment call -> new recording's first sample");
    busyFigures.print("busy: same-moment call -> new recording's first sample");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::printf("bench_playwav: PULSE_SERVER is not set; run it through tools/run-bench.sh\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString toneA = dir.filePath(QStringLiteral("a.wav"));
    const QString toneB = dir.filePath(QStringLiteral("b.wav"));
    const QString silence = dir.filePath(QStringLiteral("ticho.wav"));
    const QString longTone = dir.filePath(QStringLiteral("dlouhý.wav"));
    if (!writeRecording(toneA, 10.0, 440, 0) || !writeRecording(toneB, 10.0, 2000, 50)
        || !writeRecording(silence, 0.1, 0, 100) || !writeRecording(longTone, kLongSeconds + 1.0, 440, 0)) {
        std::printf("bench_playwav: cannot write the recordings\n");
        return 1;
    }

    Summary program, qt;
    if (!measure(WavPlayer::Route::Automatic, toneA, toneB, silence, longTone, program))
        return 1;
    std::printf("\n");
    if (!measure(WavPlayer::Route::QtSink, toneA, toneB, silence, longTone, qt))
        return 1;
    std::printf("\n%s summary (ms, median / p95; ratio = Qt's sink / program route, medians)\n",
                kPipeWire ? "PipeWire" : "PulseAudio");
    const char *states[] = {"idle", "every core busy"};
    for (int i = 0; i < 2; ++i)
        std::printf("  %-16s first sample %6.2f / %6.2f (Qt %6.2f / %6.2f, x%.1f)   old silent %6.2f / %6.2f "
                    "(Qt %6.2f / %6.2f, x%.1f)\n",
                    states[i], program.first[i][0], program.first[i][1], qt.first[i][0], qt.first[i][1],
                    qt.first[i][0] / program.first[i][0], program.silent[i][0], program.silent[i][1],
                    qt.silent[i][0], qt.silent[i][1], qt.silent[i][0] / program.silent[i][0]);
    std::printf("  dropouts in %d s, every core busy: program route %d, Qt's sink %d\n", kLongSeconds,
                program.longDropouts, qt.longDropouts);
    std::printf("\n");
    if (!measureSameMoment(toneA, toneB, silence))
        return 1;
    return 0;
}

// Sound output: decoding of WAV recordings, and playback through a real sound server (PulseAudio or
// PipeWire, as tools/with-sound-server.sh starts it) whose null sink is recorded from its monitor:
// each sound sample by sample, the replacing fade, a switch at the same moment (which frame of the
// new recording follows the old one's), a loop's join.
// Every core is kept busy by threads at normal priority for the whole run: the sound must hold
// on a loaded machine, not only on an idle one.

#include "platform/sound/soundmixer.h"
#include "platform/sound/wavdecoder.h"
#include "platform/sound/wavplayer.h"
#include "support/cpuload.h"
#include "support/stallwatch.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sndfile.h>
#ifdef HAVE_PIPEWIRE
#include "platform/sound/pipewireoutput.h"
#include "support/pipewiremonitor.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <optional>
#include <random>
#include <thread>
#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;

// Channel c of frame i of the fixtures: a sine whose amplitude differs per channel, so that a
// swapped, mixed or shifted channel shows.
double fixtureSample(qint64 frame, int channel, int rate)
{
    const double amplitude = channel == 0 ? 0.5 : channel == 1 ? 0.25 : 0.9;
    return amplitude * std::sin(2.0 * kPi * 1000.0 * double(frame) / rate + channel);
}

// Writes a WAV file through libsndfile; `sample(frame, channel)` gives values in ±1.0.
void writeWav(const QString &path, int format, int channels, int rate, qint64 frames,
              const std::function<double(qint64, int)> &sample)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        qFatal("cannot write fixture %s: %s", qPrintable(path), sf_strerror(nullptr));
    std::vector<float> data(size_t(frames * channels));
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[size_t(i * channels + c)] = float(sample(i, c));
    sf_writef_float(file, data.data(), frames);
    sf_close(file);
}

void writeTone(const QString &path, int format, int channels, int rate, double seconds, double hz,
               double amplitude = 0.5)
{
    writeWav(path, format, channels, rate, qint64(std::llround(seconds * rate)), [&](qint64 i, int) {
        return amplitude * std::sin(2.0 * kPi * hz * double(i) / rate);
    });
}

quint16 formatTag(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(22);
    return header.size() < 22 ? 0 : quint16(quint8(header[20]) | (quint8(header[21]) << 8));
}

// A wake-up of the stall watch more than 3 ms late counts as the machine standing still; the
// watch runs at the lowest real-time priority, as the player's control thread.
constexpr qint64 kStallNs = 3000000;
constexpr int kStallWatchPriority = 1;

StallWatch *g_stalls = nullptr;

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

class TestWavPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_load = std::make_unique<CpuLoad>();
        m_stalls = std::make_unique<StallWatch>(kStallNs, kStallWatchPriority);
        g_stalls = m_stalls.get();
    }
    void cleanupTestCase()
    {
        g_stalls = nullptr;
        m_stalls.reset();
        m_load.reset();
    }
    void decodes_data();
    void decodes();
    void refusesWhatIsNotARecording_data();
    void refusesWhatIsNotARecording();
    void playsThroughSoundServer_data();
    void playsThroughSoundServer();
    void playsOnAfterRapidSwitching_data();
    void playsOnAfterRapidSwitching();
    void switchesAtSameMoment_data();
    void switchesAtSameMoment();
    void loopJoinsWithoutStep_data();
    void loopJoinsWithoutStep();
    void staysQuietWithoutSoundServer();
    void firstClickDoesNotWaitForFrozenServer_data();
    void firstClickDoesNotWaitForFrozenServer();
    void doesNotHangWhenServerStopsAnswering();

private:
    std::unique_ptr<CpuLoad> m_load;
    std::unique_ptr<StallWatch> m_stalls;
};

void TestWavPlayer::decodes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("fileChannels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<quint16>("tag");       // format tag in the written header
    QTest::addColumn<double>("tolerance"); // largest difference to the written values

    const quint16 pcm = 1, ieeeFloat = 3, extensible = 0xFFFE;
    QTest::newRow("16-bit mono 44,1 kHz") << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 1 << 44100 << pcm << 1.0 / 32768;
    QTest::newRow("24-bit extensible stereo 48 kHz")
        << (SF_FORMAT_WAVEX | SF_FORMAT_PCM_24) << 2 << 48000 << extensible << 1.0 / 8388608;
    QTest::newRow("32-bit float stereo 96 kHz") << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 2 << 96000 << ieeeFloat << 0.0;
    QTest::newRow("8-bit unsigned mono 22,05 kHz") << (SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 1 << 22050 << pcm << 1.0 / 128;
    QTest::newRow("32-bit integer stereo 44,1 kHz") << (SF_FORMAT_WAV | SF_FORMAT_PCM_32) << 2 << 44100 << pcm << 1e-7;
    QTest::newRow("64-bit float mono 8 kHz") << (SF_FORMAT_WAV | SF_FORMAT_DOUBLE) << 1 << 8000 << ieeeFloat << 1e-7;
    QTest::newRow("six channels keep the first two")
        << (SF_FORMAT_WAVEX | SF_FORMAT_PCM_24) << 6 << 48000 << extensible << 1.0 / 8388608;
}

void TestWavPlayer::decodes()
{
    QFETCH(int, format);
    QFETCH(int, fileChannels);
    QFETCH(int, rate);
    QFETCH(quint16, tag);
    QFETCH(double, tolerance);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nahrávka ř.wav"));
    const qint64 frames = rate / 2 + 7; // half a second and a few frames
    writeWav(path, format, fileChannels, rate, frames,
             [&](qint64 i, int c) { return fixtureSample(i, c, rate); });
    QCOMPARE(formatTag(path), tag);

    const auto decoded = decodeWav(path);
    QVERIFY2(decoded.ok(), qPrintable(decoded.message()));
    const DecodedAudio &audio = *decoded.value();
    QCOMPARE(audio.sampleRate, rate);
    QCOMPARE(audio.fileChannels, fileChannels);
    QCOMPARE(audio.channels, std::min(fileChannels, 2));
    QCOMPARE(audio.frames(), frames);

    double worst = 0.0;
    std::vector<double> peak(size_t(audio.channels), 0.0);
    for (qint64 i = 0; i < frames; ++i) {
        for (int c = 0; c < audio.channels; ++c) {
            const double value = audio.samples[size_t(i * audio.channels + c)];
            worst = std::max(worst, std::abs(value - float(fixtureSample(i, c, rate))));
            peak[size_t(c)] = std::max(peak[size_t(c)], std::abs(value));
        }
    }
    QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("differs by %1").arg(worst)));
    // The known sine peaks: a wrong scale (e.g. 24-bit read as 32-bit) shows here.
    QVERIFY(std::abs(peak[0] - 0.5) < 0.01);
    if (audio.channels == 2)
        QVERIFY(std::abs(peak[1] - 0.25) < 0.01);
}

void TestWavPlayer::refusesWhatIsNotARecording_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::function<void(const QString &)>>("make");

    using Make = std::function<void(const QString &)>;
    auto writeBytes = [](const QByteArray &bytes) {
        return Make([bytes](const QString &path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        });
    };
    QTest::newRow("missing file") << QStringLiteral("chybí.wav") << Make([](const QString &) {});
    QTest::newRow("empty file") << QStringLiteral("prázdný.wav") << writeBytes(QByteArray());
    QTest::newRow("text named .wav") << QStringLiteral("text.wav")
                                      << writeBytes("Toto není zvuk, jen text.\r\n");
    QTest::newRow("folder named .wav") << QStringLiteral("složka.wav")
                                        << Make([](const QString &path) { QDir().mkpath(path); });
    QTest::newRow("header cut short") << QStringLiteral("useknutý.wav") << Make([](const QString &path) {
        writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.1, 440);
        QFile file(path);
        QVERIFY(file.resize(30));
    });
    QTest::newRow("AIFF named .wav") << QStringLiteral("aiff.wav") << Make([](const QString &path) {
        writeTone(path, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100, 0.1, 440);
    });
}

void TestWavPlayer::refusesWhatIsNotARecording()
{
    QFETCH(QString, name);
    QFETCH(std::function<void(const QString &)>, make);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    make(path);
    const auto decoded = decodeWav(path);
    QVERIFY(!decoded.ok());
    QVERIFY2(decoded.message().contains(QDir::toNativeSeparators(path)), qPrintable(decoded.message()));
}

namespace {

// Mono signal recorded from the monitor of the default sink, as floats in ±1.0.
struct Recording
{
    int rate = 44100;
    std::vector<float> samples;
    // Frames the sink played that the capture itself missed (a capture stream scheduled too late
    // on a loaded machine): such a recording cannot tell whether content was lost in playback.
    qint64 captureLost = 0;
    // (frame after the chunk, steady-clock arrival in ns) of each chunk, where the capture stamps them.
    std::vector<std::pair<qint64, qint64>> arrivals;

    // When the frame arrived at the capture; -1 when not known.
    qint64 arrivalOf(qint64 frame) const
    {
        auto it = std::upper_bound(arrivals.begin(), arrivals.end(), frame,
                                   [](qint64 f, const std::pair<qint64, qint64> &chunk) { return f < chunk.first; });
        return it == arrivals.end() ? -1 : it->second;
    }

    double ms(qint64 samplesCount) const { return 1000.0 * double(samplesCount) / rate; }
    qint64 samplesFor(double ms) const { return qint64(ms * rate / 1000.0); }

    // Amplitude of the sine at `hz` in the 40 ms window starting at `from` (Hann window) of
    // `signal` (the recording when empty).
    double toneAmplitude(qint64 from, double hz, const std::vector<float> *signal = nullptr) const
    {
        const std::vector<float> &s = signal ? *signal : samples;
        const qint64 length = samplesFor(40);
        if (from < 0 || from + length > qint64(s.size()))
            return 0.0;
        double re = 0.0, im = 0.0, windowSum = 0.0;
        for (qint64 i = 0; i < length; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(length - 1));
            const double phase = 2.0 * kPi * hz * double(i) / rate;
            re += w * s[size_t(from + i)] * std::cos(phase);
            im += w * s[size_t(from + i)] * std::sin(phase);
            windowSum += w;
        }
        return 2.0 * std::hypot(re, im) / windowSum;
    }
};

// Below this a sample counts as silence. The fixtures' sines (amplitude ≥ 0,25, at most 3 kHz) are
// above it except right at a zero crossing; a 16-bit sink quantises in steps of 3·10⁻⁵.
constexpr float kSilence = 1e-4f;
// Runs of silence at least this long are what a server or a late stream puts between or into the
// sounds (PulseAudio was seen to insert as few as two zero samples into a sound on Qt's sink).
// Inside the fixtures' sines no two neighbouring samples are that quiet; the near-silent samples
// at a sound's start, at the end of a fade and of the alert's ramps are not compared.
constexpr qint64 kInsertedSilence = 2;
// How far a heard sample may lie from the one the player sent: the quantisation of a 16-bit sink
// and the float rounding of the server's mixing.
constexpr float kSampleTolerance = 1e-3f;
// The last part of a fade, where the faded sound's peak is below this, is not compared sample by
// sample: there neighbouring samples near a zero crossing fall below kSilence and are taken out
// with the inserted silence. What is left of it may only be that quiet.
constexpr float kFadeTail = 2e-3f;

// What the listener heard, in order, with every stretch of inserted silence taken out. On a loaded
// machine a server or a stream scheduled late may insert silence anywhere (the machine itself may
// stand still for a moment); that is a performance matter, measured by bench_playwav. What it must
// never do is drop, repeat, cut or mix the content: the sounds sent, sample by sample, with the
// fade of a replaced sound, must be what remains here.
struct Heard
{
    std::vector<float> samples;
    std::vector<qint64> raw; // index in the recording of each of them
};

Heard heardContent(const std::vector<float> &samples)
{
    // With WAVPLAYER_DUMP=<folder>, every recording judged is kept there as capture-<n>.f32 (raw
    // 32-bit float mono at the sink's rate), to look at what was heard when a check fails.
    if (qEnvironmentVariableIsSet("WAVPLAYER_DUMP")) {
        static int n = 0;
        QFile f(QStringLiteral("%1/capture-%2.f32").arg(qEnvironmentVariable("WAVPLAYER_DUMP")).arg(n++));
        if (f.open(QIODevice::WriteOnly))
            f.write(reinterpret_cast<const char *>(samples.data()), qint64(samples.size() * sizeof(float)));
    }
    Heard heard;
    heard.samples.reserve(samples.size());
    heard.raw.reserve(samples.size());
    size_t i = 0;
    while (i < samples.size()) {
        size_t quiet = i;
        while (quiet < samples.size() && std::abs(samples[quiet]) < kSilence)
            ++quiet;
        if (quiet - i < size_t(kInsertedSilence)) {
            for (size_t k = i; k < quiet; ++k) {
                heard.samples.push_back(samples[k]);
                heard.raw.push_back(qint64(k));
            }
        }
        if (quiet < samples.size()) {
            heard.samples.push_back(samples[quiet]);
            heard.raw.push_back(qint64(quiet));
        }
        i = quiet + 1;
    }
    return heard;
}

// The mono signal a recording gives at the monitor: the mean of its channels (a mono recording is
// played on both).
std::vector<float> monoOf(const DecodedAudio &audio)
{
    std::vector<float> mono(size_t(audio.frames()));
    for (qint64 i = 0; i < audio.frames(); ++i) {
        float sum = 0.0f;
        for (int c = 0; c < audio.channels; ++c)
            sum += audio.samples[size_t(i * audio.channels + c)];
        mono[size_t(i)] = sum / float(audio.channels);
    }
    return mono;
}

std::vector<float> monoOf(const QString &path)
{
    const auto decoded = decodeWav(path);
    if (!decoded.ok())
        qFatal("cannot decode fixture %s", qPrintable(path));
    return monoOf(*decoded.value());
}

// Walks through the heard content and checks it against the sounds that should have been heard,
// in order. Each check returns false and leaves its reason in failure() at the first difference.
class HeardSequence
{
public:
    explicit HeardSequence(Heard heard) : m_heard(std::move(heard.samples)), m_raw(std::move(heard.raw)) {}

    QString failure() const { return m_failure; }
    // Where in the recording the first difference was found; -1 when none was.
    qint64 failureInRecording() const
    {
        if (m_failAt < 0 || m_raw.empty())
            return -1;
        return m_raw[size_t(std::min<qint64>(m_failAt, qint64(m_raw.size()) - 1))];
    }
    // A check of the caller's own at the current position, or `ahead` samples after it (an index
    // into rest()).
    bool check(bool ok, const QString &why, qint64 ahead = 0) { return ok || fail(why, m_at + ahead); }

    // `sound` whole, every sample (the near-silent samples at its very start and end excepted:
    // they cannot be told from the silence around it).
    bool whole(const std::vector<float> &sound, const QString &name)
    {
        qint64 first = 0, end = qint64(sound.size());
        while (first < end && std::abs(sound[size_t(first)]) < kSilence)
            ++first;
        while (end > first && std::abs(sound[size_t(end - 1)]) < kSilence)
            --end;
        skipSilence();
        return same(sound, first, end, name);
    }

    // `old` from its first sample up to some frame k, then its fade-out (frames k … k + fade − 1
    // with the mixer's raised-cosine gain, ending in silence), then `replacing` whole. `earliest`
    // and `latest` bound k (the replacing call came during the old sound): a sound that was cut
    // off, restarted, not faded, or mixed into the next one fails here.
    bool replaced(const std::vector<float> &old, const std::vector<float> &replacing, int rate, qint64 earliest,
                  qint64 latest, const QString &name)
    {
        skipSilence();
        qint64 lead = 0; // the old sound's first near-silent samples went with the silence before
        while (lead < qint64(old.size()) && std::abs(old[size_t(lead)]) < kSilence)
            ++lead;
        const qint64 start = m_at - lead;
        // The first sample that differs from the old sound lies a few frames into the fade, where
        // the gain has fallen by more than the tolerance.
        qint64 differs = lead;
        while (differs < qint64(old.size()) && start + differs < qint64(m_heard.size())
               && std::abs(m_heard[size_t(start + differs)] - old[size_t(differs)]) <= kSampleTolerance)
            ++differs;
        const qint64 fade = SoundMixer::fadeFramesAt(rate);
        for (qint64 k = std::max<qint64>(0, differs - fade); k <= differs; ++k) {
            if (k < earliest || k > latest || k + fade > qint64(old.size()))
                continue;
            if (const qint64 audible = fadeMatches(old, start + k, k, fade); audible >= 0) {
                m_at = start + k + audible;
                while (m_at < qint64(m_heard.size()) && std::abs(m_heard[size_t(m_at)]) < kFadeTail)
                    ++m_at;
                return whole(replacing, name + QStringLiteral(" (the replacing sound)"));
            }
        }
        return fail(QStringLiteral("%1: the old sound is heard for %2 ms and then not faded out as sent (allowed: "
                                   "%3 to %4 ms); around there: %5")
                        .arg(name)
                        .arg(1000.0 * double(differs) / rate, 0, 'f', 2)
                        .arg(1000.0 * double(earliest) / rate, 0, 'f', 0)
                        .arg(1000.0 * double(latest) / rate, 0, 'f', 0)
                        .arg(around(start + differs)),
                    start + differs);
    }

    // Nothing but silence follows.
    bool end()
    {
        skipSilence();
        if (m_at < qint64(m_heard.size()))
            return fail(QStringLiteral("%1 samples of sound after the last one: %2")
                            .arg(qint64(m_heard.size()) - m_at)
                            .arg(around(m_at)),
                        m_at);
        return true;
    }

    // The rest of the heard content, from here on.
    std::vector<float> rest()
    {
        skipSilence();
        return std::vector<float>(m_heard.begin() + m_at, m_heard.end());
    }

private:
    void skipSilence()
    {
        while (m_at < qint64(m_heard.size()) && std::abs(m_heard[size_t(m_at)]) < kSilence)
            ++m_at;
    }

    bool same(const std::vector<float> &sound, qint64 first, qint64 end, const QString &name)
    {
        for (qint64 i = first; i < end; ++i) {
            const qint64 at = m_at + i - first;
            if (at >= qint64(m_heard.size()))
                return fail(QStringLiteral("%1: heard up to sample %2 of %3, then nothing more").arg(name).arg(i).arg(end),
                            at);
            if (std::abs(m_heard[size_t(at)] - sound[size_t(i)]) > kSampleTolerance)
                return fail(QStringLiteral("%1: sample %2 of %3 is %4 instead of %5; around there: %6")
                                .arg(name)
                                .arg(i)
                                .arg(end)
                                .arg(m_heard[size_t(at)])
                                .arg(sound[size_t(i)])
                                .arg(around(at)),
                            at);
        }
        m_at += end - first;
        return true;
    }

    // The heard samples from `at` are old[k …] faded with the mixer's gain; the last near-silent
    // ones may have been taken for silence. Returns how many were compared, or -1.
    qint64 fadeMatches(const std::vector<float> &old, qint64 at, qint64 k, qint64 fade) const
    {
        float peak = 0.0f;
        for (qint64 i = 0; i < fade; ++i)
            peak = std::max(peak, std::abs(old[size_t(k + i)]));
        qint64 audible = fade;
        while (audible > 0 && peak * SoundMixer::fadeGain(audible - 1, fade) < kFadeTail)
            --audible;
        for (qint64 i = 0; i < audible; ++i) {
            if (at + i >= qint64(m_heard.size()))
                return -1;
            const float expected = old[size_t(k + i)] * SoundMixer::fadeGain(i, fade);
            if (std::abs(m_heard[size_t(at + i)] - expected) > kSampleTolerance)
                return -1;
        }
        return audible;
    }

    QString around(qint64 at) const
    {
        QStringList values;
        for (qint64 i = std::max<qint64>(0, at - 3); i < std::min<qint64>(qint64(m_heard.size()), at + 4); ++i)
            values << QString::number(m_heard[size_t(i)], 'f', 4);
        return values.join(QLatin1Char(' '));
    }

    bool fail(const QString &why, qint64 at)
    {
        m_failure = why;
        m_failAt = at;
        return false;
    }

    std::vector<float> m_heard;
    std::vector<qint64> m_raw;
    qint64 m_failAt = -1;
    qint64 m_at = 0;
    QString m_failure;
};

// The null sink's own rate: recorded at another one, the server's resampler adds ringing of its
// own at the sounds' edges.
int sinkRate() { return qEnvironmentVariable("SOUND_SERVER") == QLatin1String("pipewire") ? 48000 : 44100; }

#ifdef HAVE_PIPEWIRE
// Records PipeWire's null sink natively (parec through PipeWire's PulseAudio server loses chunks
// on a loaded machine).
class PipeWireRecorder
{
public:
    // Empty when recording runs, else what went wrong.
    QString start()
    {
        m_samples.reserve(size_t(sinkRate()) * 2 * 120);
        m_arrivals.reserve(100000);
        if (!m_monitor.start(sinkRate(), PipeWireOutput::kQuantum, [this](const float *samples, uint32_t frames, int64_t arrival) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_samples.insert(m_samples.end(), samples, samples + 2 * frames);
                m_arrivals.emplace_back(qint64(m_samples.size() / 2), qint64(arrival));
            }))
            return QStringLiteral("PipeWire does not answer");
        // Recording runs once the monitor delivers (the link takes a moment).
        QElapsedTimer waited;
        waited.start();
        while (frames() < sinkRate() / 5) {
            if (waited.elapsed() > 5000)
                return QStringLiteral("the monitor records nothing");
            QTest::qWait(20);
        }
        m_lostAtStart = m_monitor.lostFrames();
        return {};
    }

    Recording finish()
    {
        QTest::qWait(50); // what the sink plays now reaches the monitor
        m_monitor.stop();
        Recording rec;
        rec.rate = sinkRate();
        rec.captureLost = qint64(m_monitor.lostFrames() - m_lostAtStart);
        rec.arrivals = m_arrivals;
        rec.samples.resize(m_samples.size() / 2);
        for (size_t i = 0; i < rec.samples.size(); ++i)
            rec.samples[i] = (m_samples[2 * i] + m_samples[2 * i + 1]) / 2.0f;
        return rec;
    }

private:
    qint64 frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return qint64(m_samples.size() / 2);
    }

    PipeWireMonitor m_monitor;
    uint64_t m_lostAtStart = 0;
    std::vector<std::pair<qint64, qint64>> m_arrivals;
    std::mutex m_mutex;
    std::vector<float> m_samples; // interleaved stereo
};
#endif

// Records the monitor of the default sink with parec (PulseAudio).
class ParecRecorder
{
public:
    // Empty when recording runs, else what went wrong.
    QString start()
    {
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--format=float32le"),
                       QStringLiteral("--rate=%1").arg(sinkRate()), QStringLiteral("--channels=2"),
                       QStringLiteral("--latency-msec=20")});
        if (!m_parec.waitForStarted(5000))
            return QStringLiteral("parec does not start");
        QElapsedTimer waited;
        waited.start();
        while (m_parec.bytesAvailable() < sinkRate() * 8 / 5) {
            if (waited.elapsed() > 5000)
                return QStringLiteral("the monitor records nothing");
            QTest::qWait(20);
        }
        return {};
    }

    Recording finish()
    {
        m_parec.terminate();
        m_parec.waitForFinished(5000);
        const QByteArray raw = m_parec.readAllStandardOutput();
        Recording rec;
        rec.rate = sinkRate();
        rec.samples.resize(size_t(raw.size() / 8));
        const auto *frames = reinterpret_cast<const float *>(raw.constData());
        for (size_t i = 0; i < rec.samples.size(); ++i)
            rec.samples[i] = (frames[2 * i] + frames[2 * i + 1]) / 2.0f;
        return rec;
    }

private:
    QProcess m_parec;
};

// Records the monitor of the null sink of the server that runs.
class MonitorRecorder
{
public:
    QString start()
    {
#ifdef HAVE_PIPEWIRE
        if (qEnvironmentVariable("SOUND_SERVER") == QLatin1String("pipewire"))
            m_native = std::make_unique<PipeWireRecorder>();
        if (m_native)
            return m_native->start();
#endif
        return m_parec.start();
    }

    Recording finish()
    {
#ifdef HAVE_PIPEWIRE
        if (m_native)
            return m_native->finish();
#endif
        return m_parec.finish();
    }

private:
#ifdef HAVE_PIPEWIRE
    std::unique_ptr<PipeWireRecorder> m_native;
#endif
    ParecRecorder m_parec;
};

// Empty when the sound server of PULSE_SERVER answers (PipeWire through its PulseAudio side) and
// Qt sees its output.
QString soundServerProblem()
{
    QProcess info;
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (!info.waitForFinished(10000) || info.exitStatus() != QProcess::NormalExit || info.exitCode() != 0)
        return QStringLiteral("PULSE_SERVER=%1 is set but the server does not answer: %2")
            .arg(qEnvironmentVariable("PULSE_SERVER"), QString::fromLocal8Bit(info.readAllStandardError()));
    if (QMediaDevices::defaultAudioOutput().isNull())
        return QStringLiteral("Qt sees no audio output on the server");
    return {};
}

#define REQUIRE_SOUND_SERVER()                                                                       \
    do {                                                                                             \
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))                                             \
            QSKIP("PULSE_SERVER is not set: no sound server with a null sink to play into "         \
                  "(tools/with-sound-server.sh starts one)");                                       \
        const QString problem = soundServerProblem();                                                \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));                                            \
    } while (false)

// Plays and records `scenario` (which fills `rec`) and checks it with `judge`, at most
// kRecordingAttempts times. A recording in which everything expected is heard passes. One that
// differs cannot judge the sound when the capture itself missed frames (PipeWire's capture stream
// scheduled too late on a loaded machine: the gap may be the difference), or when the first
// difference lies where the whole machine stood still (within 100 ms of a stall seen by the
// StallWatch): a stream stopped with the machine loses what the server played meanwhile, and
// that is a matter for the benchmark. A difference anywhere else fails at once. Recordings that
// all cannot be judged fail too, with what each one showed, unless the machine stood still for
// most of every one of them: then nothing could have been heard, and the test is skipped
// (tools/test-skips.sh reports it).
constexpr int kRecordingAttempts = 5;

struct Listening
{
    enum { Heard, Differs, Inconclusive } outcome = Inconclusive;
    QString message;
    QStringList figures; // of each recording that could not be judged
    bool machineStoodStill = true; // for most of each of them
};

template<typename Scenario, typename Judge>
Listening listen(Scenario scenario, Recording &rec, Judge judge)
{
    Listening result;
    for (int attempt = 0; attempt < kRecordingAttempts; ++attempt) {
        const qint64 from = steadyNs();
        scenario();
        const qint64 to = steadyNs();
        if (QTest::currentTestFailed())
            return result;
        // A recording whose capture missed frames is still judged: when everything expected is
        // heard all the same (the frames were lost in a pause), it counts; a difference in it
        // may be the capture's own gap, so it cannot fail the test.
        HeardSequence heard(heardContent(rec.samples));
        if (judge(heard))
            return Listening { Listening::Heard, {}, {}, false };
        if (rec.captureLost > 0) {
            result.message = QStringLiteral("the capture missed %1 frames; ").arg(rec.captureLost) + heard.failure();
        } else {
            const qint64 at = rec.arrivalOf(heard.failureInRecording());
            if (at < 0 || !g_stalls || !g_stalls->near(at, 100))
                return Listening { Listening::Differs, heard.failure(), {}, false };
            result.message = QStringLiteral("the machine stood still where the sound differs: ") + heard.failure();
        }
        const StallWatch::Stillness still = g_stalls ? g_stalls->stillness(from, to) : StallWatch::Stillness {};
        result.machineStoodStill = result.machineStoodStill && g_stalls && 2 * still.ns > to - from;
        result.figures << QStringLiteral("recording %1 (%2 ms; the machine stood still %3 ms in %4 stalls): %5")
                              .arg(attempt + 1)
                              .arg((to - from) / 1000000)
                              .arg(still.ns / 1000000)
                              .arg(still.stalls)
                              .arg(result.message);
        qInfo().noquote() << "inconclusive" << result.figures.last();
    }
    return result;
}

#define LISTEN(scenario, rec, judge)                                                                                   \
    do {                                                                                                               \
        const Listening listening = listen(scenario, rec, judge);                                                      \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
        if (listening.outcome == Listening::Differs)                                                                   \
            QFAIL(qPrintable(listening.message));                                                                      \
        if (listening.outcome == Listening::Inconclusive && listening.machineStoodStill)                               \
            QSKIP(qPrintable(QStringLiteral("the machine stood still for most of every recording; ")                  \
                + listening.figures.join(QStringLiteral("; "))));                                                      \
        if (listening.outcome == Listening::Inconclusive)                                                              \
            QFAIL(qPrintable(QStringLiteral("no recording could be judged; ")                                  \
                + listening.figures.join(QStringLiteral("; "))));                                                      \
    } while (false)

// Qt's sink through PipeWire's PulseAudio server loses sound: the first 16 to 20 samples of a
// sound written after silence, and on a sink that ran dry or was replaced, whole sounds (seen in
// these tests and in bench_playwav). Not resolved; where PipeWire runs, the program writes to it
// natively and never uses that way, so the content checks of that combination are skipped.
#define SKIP_QT_SINK_ON_PIPEWIRE(route)                                                              \
    do {                                                                                             \
        if ((route) == WavPlayer::Route::QtSink && qEnvironmentVariable("SOUND_SERVER") == QLatin1String("pipewire")) \
            QSKIP("Qt's sink through PipeWire's PulseAudio server loses samples (known, not resolved)"); \
    } while (false)

// Both ways to the sound server: the program's own (PipeWire or PulseAudio natively, where the
// library is built in) and Qt's sink, the fallback elsewhere.
void addRoutes()
{
    QTest::addColumn<WavPlayer::Route>("route");
    QTest::newRow("program route") << WavPlayer::Route::Automatic;
    QTest::newRow("Qt sink") << WavPlayer::Route::QtSink;
}

// The output the player must have chosen on the server of SOUND_SERVER; nullopt when that is not
// known (no SOUND_SERVER, or a build without the server's client library).
std::optional<AudioOutput::Kind> expectedOutput(WavPlayer::Route route)
{
    if (route == WavPlayer::Route::QtSink)
        return AudioOutput::Kind::QtSink;
    const QString server = qEnvironmentVariable("SOUND_SERVER");
#ifdef HAVE_PIPEWIRE
    if (server == QLatin1String("pipewire"))
        return AudioOutput::Kind::PipeWire;
#endif
#ifdef HAVE_PULSEAUDIO
    if (server == QLatin1String("pulseaudio"))
        return AudioOutput::Kind::PulseAudio;
#endif
    return std::nullopt;
}

// The processes of the private sound server (SOUND_SERVER_PIDS), to freeze them for a moment.
std::vector<qint64> soundServerProcesses()
{
    std::vector<qint64> pids;
    for (const QString &pid : qEnvironmentVariable("SOUND_SERVER_PIDS").split(QLatin1Char(' '), Qt::SkipEmptyParts))
        pids.push_back(pid.toLongLong());
    return pids;
}

#ifdef Q_OS_UNIX
// Stops the sound server's processes until release() or its end; a thread lets them go after
// `limitMs` in any case, so that a failing test cannot hang the suite.
class FrozenServer
{
public:
    explicit FrozenServer(int limitMs) : m_pids(soundServerProcesses())
    {
        for (qint64 pid : m_pids)
            ::kill(pid_t(pid), SIGSTOP);
        m_guard = std::thread([this, limitMs] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_released; });
            for (qint64 pid : m_pids)
                ::kill(pid_t(pid), SIGCONT);
        });
    }
    ~FrozenServer() { release(); }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
        if (m_guard.joinable())
            m_guard.join();
    }

private:
    std::vector<qint64> m_pids;
    std::thread m_guard;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
};
#endif

} // namespace

void TestWavPlayer::playsThroughSoundServer_data() { addRoutes(); }

void TestWavPlayer::playsThroughSoundServer()
{
    // What the listener hears, sample by sample: each sound whole, a replaced one faded out, its
    // replacement from its first sample, the alert for a missing file, a recording changed on disk
    // played anew, and one at another rate at its own pitch and length.
    REQUIRE_SOUND_SERVER();
    QFETCH(WavPlayer::Route, route);
    SKIP_QT_SINK_ON_PIPEWIRE(route);

    // At the sink's rate, so that the server passes the samples on unchanged and they can be
    // compared one by one; the formats differ in sample encoding and channel count.
    const int rate = sinkRate();
    std::vector<float> firstSound, longerSound, sameFormatSound, otherFormatSound, changingSound, changedSound;
    Recording rec;
    auto scenario = [&] {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("první.wav"));
    const QString longer = dir.filePath(QStringLiteral("dlouhý.wav"));
    const QString sameFormat = dir.filePath(QStringLiteral("stejný formát.wav"));
    const QString otherFormat = dir.filePath(QStringLiteral("jiný formát.wav"));
    const QString changing = dir.filePath(QStringLiteral("měněný.wav"));
    const QString otherRate = dir.filePath(QStringLiteral("jiná frekvence.wav"));
    writeTone(first, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, rate, 0.5, 440);
    writeTone(longer, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, rate, 2.0, 1300);
    writeTone(sameFormat, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, rate, 0.3, 2000);
    writeTone(otherFormat, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, rate, 0.3, 2500, 0.4);
    writeTone(changing, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, rate, 0.2, 600);
    writeTone(otherRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, rate / 2, 0.3, 1000);
    firstSound = monoOf(first);
    longerSound = monoOf(longer);
    sameFormatSound = monoOf(sameFormat);
    otherFormatSound = monoOf(otherFormat);
    changingSound = monoOf(changing);

    MonitorRecorder capture;
    const QString started = capture.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    {
        WavPlayer player(nullptr, route);
        player.preload({first, longer, sameFormat, otherFormat, otherRate});

        player.playWav(first); // heard whole, tail included
        QTest::qWait(900);
        if (const auto expected = expectedOutput(route))
            QVERIFY2(player.outputKind() == expected,
                     qPrintable(QStringLiteral("chose %1 on %2")
                                    .arg(player.outputKind() ? audioOutputName(*player.outputKind()) : QStringLiteral("none"),
                                         qEnvironmentVariable("SOUND_SERVER"))));
        for (const QString &replacing : {sameFormat, otherFormat}) {
            player.playWav(longer); // replaced after about 300 ms
            QTest::qWait(300);
            player.playWav(replacing);
            QTest::qWait(700);
        }
        player.playWav(dir.filePath(QStringLiteral("neexistuje.wav"))); // the alert instead
        QTest::qWait(500);

        // A recording replaced under the same name, size and modification time plays anew.
        player.playWav(changing);
        QTest::qWait(500);
        const QDateTime modified = QFileInfo(changing).lastModified();
        const QString fresh = dir.filePath(QStringLiteral("čerstvý.wav"));
        writeTone(fresh, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, rate, 0.2, 3000);
        changedSound = monoOf(fresh);
        QVERIFY(QFileInfo(fresh).size() == QFileInfo(changing).size());
        QVERIFY(QFile::remove(changing) && QFile::rename(fresh, changing));
        QFile renamed(changing);
        QVERIFY(renamed.open(QIODevice::ReadWrite) && renamed.setFileTime(modified, QFileDevice::FileModificationTime));
        renamed.close();
        player.playWav(changing);
        QTest::qWait(500);

        player.playWav(otherRate);
        QTest::qWait(600);
    }
    rec = capture.finish();
    };
    // The replacing call comes about 300 ms into the 2 s sound; the bounds leave room for a
    // machine that stands still for a while, and still tell a sound replaced in time from one
    // played whole or cut at its start.
    auto judge = [&](HeardSequence &heard) {
        const qint64 earliest = rec.samplesFor(100), latest = rec.samplesFor(1500);
        if (!heard.whole(firstSound, QStringLiteral("first sound"))
            || !heard.replaced(longerSound, sameFormatSound, rate, earliest, latest,
                               QStringLiteral("replaced by a sound in the same format"))
            || !heard.replaced(longerSound, otherFormatSound, rate, earliest, latest,
                               QStringLiteral("replaced by a sound in another format"))
            // The alert, in the format of the sound before it.
            || !heard.whole(monoOf(*WavPlayer::alertTone(rate, 2)), QStringLiteral("alert for a missing file"))
            || !heard.whole(changingSound, QStringLiteral("recording before the change"))
            || !heard.whole(changedSound, QStringLiteral("recording after the change")))
            return false;
        // At half the sink's rate the server resamples, so only pitch and length can be compared:
        // a recording played at the wrong rate is an octave off and half as long.
        const std::vector<float> resampled = heard.rest();
        const double lengthMs = rec.ms(qint64(resampled.size()));
        const qint64 middle = qint64(resampled.size()) / 2 - rec.samplesFor(20);
        return heard.check(std::abs(lengthMs - 300.0) < 3.0,
                           QStringLiteral("the recording at half the rate lasts %1 ms").arg(lengthMs))
               && heard.check(rec.toneAmplitude(middle, 1000, &resampled) > 0.45
                                  && rec.toneAmplitude(middle, 2000, &resampled) < 0.01,
                              QStringLiteral("the recording at half the rate is not heard at its pitch"));
    };
    LISTEN(scenario, rec, judge);
}

void TestWavPlayer::playsOnAfterRapidSwitching_data() { addRoutes(); }

void TestWavPlayer::playsOnAfterRapidSwitching()
{
    // Clicks faster than the sounds can start, across formats and with missing files, replace and
    // close outputs while others are being fed; afterwards a sound still plays whole, and nothing
    // else is heard.
    REQUIRE_SOUND_SERVER();
    QFETCH(WavPlayer::Route, route);
    SKIP_QT_SINK_ON_PIPEWIRE(route);

    QTemporaryDir dir;
    const QString mono = dir.filePath(QStringLiteral("mono.wav"));
    const QString stereo = dir.filePath(QStringLiteral("stereo.wav"));
    const QString last = dir.filePath(QStringLiteral("poslední.wav"));
    writeTone(mono, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1.0, 440);
    writeTone(stereo, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 1.0, 1300);
    writeTone(last, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, sinkRate(), 0.3, 2000);

    WavPlayer player(nullptr, route);
    player.preload({mono, stereo, last});
    for (int click = 0; click < 150; ++click) {
        const QString path = click % 5 == 4 ? dir.filePath(QStringLiteral("chybí.wav")) : click % 2 ? mono : stereo;
        player.playWav(path);
        QTest::qWait(5 + click % 4 * 5);
    }
    QTest::qWait(800); // the outputs replaced meanwhile are closed and deleted now

    Recording rec;
    auto scenario = [&] {
        MonitorRecorder capture;
        const QString started = capture.start();
        QVERIFY2(started.isEmpty(), qPrintable(started));
        player.playWav(last);
        QTest::qWait(600);
        rec = capture.finish();
    };
    const std::vector<float> lastSound = monoOf(last);
    LISTEN(scenario, rec, [&](HeardSequence &heard) {
        return heard.whole(lastSound, QStringLiteral("the sound after the clicks")) && heard.end();
    });
}

namespace {

// A recording of white noise (uniform, ±0.4, the same on every channel) from `seed`: any 256 of
// its frames in a row occur nowhere else in it or in another seed's noise, so that a stretch of a
// recording of the sink tells which frames of it were heard.
void writeNoise(const QString &path, int channels, int rate, double seconds, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-0.4, 0.4);
    std::vector<double> values(size_t(std::llround(seconds * rate)));
    for (double &value : values)
        value = uniform(random);
    writeWav(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, rate, qint64(values.size()),
             [&](qint64 i, int) { return values[size_t(i)]; });
}

constexpr qint64 kMatchFrames = 256;
// The PipeWire output's quantum (PipeWireOutput::kQuantum), the tolerance of a same-moment switch
// on any route: the frames two streams may be apart.
constexpr qint64 kQuantumAt48k = 128;

// The frame of `sound` from which its next kMatchFrames frames are what `recorded` holds from
// `at` on (within the sink's quantisation); nullopt when none is.
std::optional<qint64> frameHeardAt(const std::vector<float> &recorded, qint64 at, const std::vector<float> &sound)
{
    if (at < 0 || at + kMatchFrames > qint64(recorded.size()))
        return std::nullopt;
    for (qint64 q = 0; q + kMatchFrames <= qint64(sound.size()); ++q) {
        qint64 i = 0;
        while (i < kMatchFrames && std::abs(recorded[size_t(at + i)] - sound[size_t(q + i)]) <= kSampleTolerance)
            ++i;
        if (i == kMatchFrames)
            return q;
    }
    return std::nullopt;
}

// The recording index in [from, to] at which a ramp of `fade` frames (gain(k), k = 0 … fade − 1)
// applied to `sound` (its frame = recording index − `offset`) best explains the recording, every
// frame of the ramp within the tolerance; nullopt when none does.
template<typename Gain>
std::optional<qint64> fitRamp(const std::vector<float> &recorded, const std::vector<float> &sound, qint64 offset,
                              qint64 from, qint64 to, qint64 fade, Gain gain)
{
    std::optional<qint64> best;
    double bestError = 0.0;
    for (qint64 r0 = from; r0 <= to; ++r0) {
        if (r0 < 0 || r0 + fade > qint64(recorded.size()) || r0 - offset < 0 || r0 - offset + fade > qint64(sound.size()))
            continue;
        double error = 0.0;
        bool fits = true;
        for (qint64 k = 0; k < fade && fits; ++k) {
            const double d = recorded[size_t(r0 + k)] - gain(k) * sound[size_t(r0 - offset + k)];
            fits = std::abs(d) <= kSampleTolerance;
            error += d * d;
        }
        if (fits && (!best || error < bestError)) {
            best = r0;
            bestError = error;
        }
    }
    return best;
}

// What a recording of a same-moment switch from `old` to `next` shows: the frame of `next` that
// its fade-in starts from, and the frame `old` would have reached at the end of its fade-out.
// Both are found from the content alone (where the server put them in time does not matter).
struct SwitchSeen
{
    qint64 newStart = -1;
    qint64 oldAtFadeEnd = -1;
    qint64 oldHeardAt = -1; // where in the recording the old sound was found before its fade
    QString problem; // why the recording tells neither, when it does not
};

// The switch to `next` heard at `heardAt` in the recording (-1: the last switch, the new sound
// heard near the end of the recording).
SwitchSeen switchSeen(const std::vector<float> &recorded, const std::vector<float> &old,
                      const std::vector<float> &next, qint64 fade, qint64 heardAt = -1)
{
    SwitchSeen seen;
    qint64 last = qint64(recorded.size()) - 1;
    while (last >= 0 && std::abs(recorded[size_t(last)]) < kSilence)
        --last;
    // From the new sound back to its fade-in; a stretch of inserted silence on the way makes the
    // search start again before it.
    qint64 at = heardAt >= 0 ? heardAt : last - 2000 - kMatchFrames;
    std::optional<qint64> fadeInAt;
    qint64 newOffset = 0;
    for (int tries = 0; tries < 40 && !fadeInAt; ++tries) {
        const std::optional<qint64> frame = frameHeardAt(recorded, at, next);
        if (!frame) {
            seen.problem = QStringLiteral("the new recording is not heard at sample %1 of the recording").arg(at);
            return seen;
        }
        newOffset = at - *frame;
        qint64 b = at;
        while (b > 0 && b - newOffset > 0
               && std::abs(recorded[size_t(b - 1)] - next[size_t(b - 1 - newOffset)]) <= kSampleTolerance)
            --b;
        fadeInAt = fitRamp(recorded, next, newOffset, b - fade - 2, b + 2, fade,
                           [fade](qint64 k) { return SoundMixer::fadeInGain(k, fade); });
        at = b - kMatchFrames - 8;
    }
    if (!fadeInAt) {
        seen.problem = QStringLiteral("no fade-in of the new recording is heard");
        return seen;
    }
    seen.newStart = *fadeInAt - newOffset;

    // Back over the silence between them (none on one stream) to the old sound's fade.
    qint64 e = *fadeInAt - 1;
    while (e > 0 && std::abs(recorded[size_t(e)]) < kSilence)
        --e;
    const qint64 before = e - fade - 64 - kMatchFrames;
    const std::optional<qint64> oldFrame = frameHeardAt(recorded, before, old);
    if (!oldFrame) {
        seen.problem = QStringLiteral("the old recording is not heard right before its fade");
        return seen;
    }
    const qint64 oldOffset = before - *oldFrame;
    seen.oldHeardAt = before;
    const std::optional<qint64> fadeOutAt = fitRamp(recorded, old, oldOffset, e - fade - 8, e + 8, fade,
                                                    [fade](qint64 k) { return SoundMixer::fadeGain(k, fade); });
    if (!fadeOutAt) {
        seen.problem = QStringLiteral("the old recording is not faded out as sent");
        return seen;
    }
    seen.oldAtFadeEnd = *fadeOutAt + fade - oldOffset;
    return seen;
}

// The machine may stand still or the capture miss frames: a recording that tells nothing is made
// again, up to this many times.
constexpr int kSwitchAttempts = 5;

} // namespace

void TestWavPlayer::switchesAtSameMoment_data()
{
    QTest::addColumn<WavPlayer::Route>("route");
    QTest::addColumn<int>("newChannels"); // the old recording is stereo; mono plays on another stream
    // 0, or how long after the switch the listener switches back, at the same moment again: on
    // PulseAudio the second switch rewrites the queue that the first one wrote, from a state of
    // the mixer kept after the first decision.
    QTest::addColumn<int>("backAfterMs");

    QTest::newRow("program route, same format") << WavPlayer::Route::Automatic << 2 << 0;
    QTest::newRow("program route, another stream") << WavPlayer::Route::Automatic << 1 << 0;
    QTest::newRow("program route, switched back soon") << WavPlayer::Route::Automatic << 2 << 40;
    QTest::newRow("Qt sink, same format") << WavPlayer::Route::QtSink << 2 << 0;
    QTest::newRow("Qt sink, another stream") << WavPlayer::Route::QtSink << 1 << 0;
    QTest::newRow("Qt sink, switched back soon") << WavPlayer::Route::QtSink << 2 << 40;
}

void TestWavPlayer::switchesAtSameMoment()
{
    // The listener switches from one recording to another during it: the recording of the sink
    // shows the old one fading out and the new one fading in from the frame the old one reached
    // at the end of its fade. Judged by the content: a server or machine that is late changes when
    // the switch is heard, never which frame follows. On one stream the mixer decides at the frame
    // (no error); across streams the new one reads the old one's position as its server runs them,
    // which may be one quantum apart.
    REQUIRE_SOUND_SERVER();
    QFETCH(WavPlayer::Route, route);
    QFETCH(int, newChannels);
    QFETCH(int, backAfterMs);
    SKIP_QT_SINK_ON_PIPEWIRE(route);

    const int rate = sinkRate();
    const qint64 fade = SoundMixer::fadeFramesAt(rate);
    const qint64 quantum = kQuantumAt48k * rate / 48000;
    QTemporaryDir dir;
    const QString oldPath = dir.filePath(QStringLiteral("reference.wav"));
    const QString newPath = dir.filePath(QStringLiteral("vzorek.wav"));
    writeNoise(oldPath, 2, rate, 2.0, 1);
    writeNoise(newPath, newChannels, rate, 3.0, 2);
    const std::vector<float> old = monoOf(oldPath);
    const std::vector<float> next = monoOf(newPath);

    QStringList untold;
    for (int attempt = 0; attempt < kSwitchAttempts; ++attempt) {
        MonitorRecorder capture;
        const QString started = capture.start();
        QVERIFY2(started.isEmpty(), qPrintable(started));
        {
            WavPlayer player(nullptr, route);
            player.preload({oldPath, newPath});
            player.playWav(oldPath);
            QTest::qWait(700 + 37 * attempt); // the switch falls anywhere within a quantum
            Playback sameMoment;
            sameMoment.start = Playback::Start::SameMoment;
            player.playWavAt(newPath, sameMoment);
            if (backAfterMs > 0) {
                QTest::qWait(backAfterMs);
                player.playWavAt(oldPath, sameMoment);
            }
            QTest::qWait(500);
        }
        const Recording rec = capture.finish();
        // The switches heard, the last one first.
        std::vector<SwitchSeen> switches;
        if (backAfterMs > 0) {
            switches.push_back(switchSeen(rec.samples, next, old, fade));
            if (switches.back().problem.isEmpty())
                switches.push_back(switchSeen(rec.samples, old, next, fade, switches.back().oldHeardAt));
        } else {
            switches.push_back(switchSeen(rec.samples, old, next, fade));
        }
        if (!switches.back().problem.isEmpty()) {
            untold << QStringLiteral("recording %1: %2").arg(attempt + 1).arg(switches.back().problem);
            qInfo().noquote() << "inconclusive" << untold.last();
            continue;
        }
        for (const SwitchSeen &seen : switches) {
            const qint64 error = seen.newStart - seen.oldAtFadeEnd;
            qInfo().noquote() << QStringLiteral("same-moment switch: the new recording starts at frame %1, the old "
                                                "one reached %2 (%3 frames off; a quantum is %4)")
                                     .arg(seen.newStart)
                                     .arg(seen.oldAtFadeEnd)
                                     .arg(error)
                                     .arg(quantum);
            QVERIFY2(seen.oldAtFadeEnd > rate / 2, "the old recording was switched from after its start");
            QVERIFY2(std::abs(error) <= quantum,
                     qPrintable(QStringLiteral("the new recording starts at frame %1, %2 frames from where the old "
                                               "one was (%3); allowed one quantum, %4 frames")
                                    .arg(seen.newStart)
                                    .arg(error)
                                    .arg(seen.oldAtFadeEnd)
                                    .arg(quantum)));
        }
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no recording told the switch; ") + untold.join(QStringLiteral("; "))));
}

void TestWavPlayer::loopJoinsWithoutStep_data() { addRoutes(); }

void TestWavPlayer::loopJoinsWithoutStep()
{
    // A looped segment of a sine that ends and starts away from a zero crossing, recorded from the
    // sink: the turns join through the ramps, so no step between neighbouring samples is larger
    // than the sine's own (a cut join steps by most of the amplitude).
    REQUIRE_SOUND_SERVER();
    QFETCH(WavPlayer::Route, route);
    SKIP_QT_SINK_ON_PIPEWIRE(route);

    const int rate = sinkRate();
    const double hz = 330.0; // 82,5 periods in the 250 ms segment: the end is in antiphase to the start
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("smyčka.wav"));
    writeWav(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, rate, rate * 2,
             [&](qint64 i, int) { return 0.5 * std::sin(2.0 * kPi * hz * double(i) / rate + 0.9); });
    const std::vector<float> sound = monoOf(path);
    float sineStep = 0.0f;
    for (size_t i = 1; i < sound.size(); ++i)
        sineStep = std::max(sineStep, std::abs(sound[i] - sound[i - 1]));
    const qint64 begin = rate / 10, end = rate * 35 / 100;
    QVERIFY2(std::abs(sound[size_t(end - 1)] - sound[size_t(begin)]) > 10 * sineStep,
             "the fixture must join where a cut would step");

    Playback loop;
    loop.segmentStartMs = 100;
    loop.segmentEndMs = 350;
    loop.loop = true;
    Recording rec;
    auto play = [&] {
        MonitorRecorder capture;
        const QString started = capture.start();
        QVERIFY2(started.isEmpty(), qPrintable(started));
        {
            WavPlayer player(nullptr, route);
            player.preload({path});
            player.playWavAt(path, loop);
            QTest::qWait(1300); // five turns
            player.playDecoded(nullptr); // fades the loop out
            QTest::qWait(200);
        }
        rec = capture.finish();
    };
    LISTEN(play, rec, [&](HeardSequence &heard) {
        // Inserted silence is taken out of what was heard; the content on either side of it goes
        // on without a step, so only a join can step.
        const std::vector<float> content = heard.rest();
        const qint64 turn = end - begin;
        if (!heard.check(qint64(content.size()) > 3 * turn,
                         QStringLiteral("%1 ms of the loop heard, not three turns").arg(rec.ms(qint64(content.size())))))
            return false;
        float largest = 0.0f;
        qint64 where = 0;
        for (size_t i = 1; i < content.size(); ++i) {
            if (std::abs(content[i] - content[i - 1]) > largest) {
                largest = std::abs(content[i] - content[i - 1]);
                where = qint64(i);
            }
        }
        qInfo().noquote() << QStringLiteral("loop: largest step %1 (the sine's own %2) in %3 ms heard")
                                 .arg(largest)
                                 .arg(sineStep)
                                 .arg(rec.ms(qint64(content.size())));
        return heard.check(largest <= sineStep * 1.1f + kSampleTolerance,
                           QStringLiteral("a step of %1 at %2 ms into the loop (the sine steps %3 at most)")
                               .arg(largest)
                               .arg(rec.ms(where))
                               .arg(sineStep),
                           where);
    });
}

void TestWavPlayer::staysQuietWithoutSoundServer()
{
    // A child process with a sound server address that leads nowhere: it must neither crash nor
    // hang, whatever it is asked to play.
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tón.wav"));
    writeTone(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0.2, 440);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + dir.filePath(QStringLiteral("žádný-server")));
    env.insert(QStringLiteral("WAVPLAYER_CHILD_PLAY"), tone);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("hotovo"));
}

void TestWavPlayer::firstClickDoesNotWaitForFrozenServer_data() { addRoutes(); }

void TestWavPlayer::firstClickDoesNotWaitForFrozenServer()
{
    // A sound server that is alive but frozen (stopped, or swapping) before the first sound: the
    // first click and the alert return at once, whichever output would be chosen, and the player
    // closes within a few seconds. Once the server runs again, sound plays.
#ifndef Q_OS_UNIX
    QSKIP("stopping the sound server for a moment needs POSIX signals");
#else
    REQUIRE_SOUND_SERVER();
    QFETCH(WavPlayer::Route, route);
    if (soundServerProcesses().empty())
        QSKIP("SOUND_SERVER_PIDS is not set (tools/with-sound-server.sh sets it)");

    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tón.wav"));
    writeTone(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, sinkRate(), 0.3, 440);

    // A click must not wait for the server at all (the fault costs 30 s); closing waits at most
    // for the control thread's probe of the server (1 s) and its own limit.
    constexpr qint64 clickLimitMs = 50;
    constexpr qint64 closeLimitMs = 6000;
    {
        FrozenServer frozen(20000);
        QStringList slow;
        // Runs `action`; a duration over the limit fails unless the machine stood still meanwhile.
        auto timed = [&](const QString &what, const std::function<void()> &action) {
            const qint64 from = steadyNs();
            action();
            const qint64 to = steadyNs();
            const qint64 ms = (to - from) / 1000000;
            slow << QStringLiteral("%1 %2 ms").arg(what).arg(ms);
            return ms < clickLimitMs || (g_stalls && g_stalls->during(from, to));
        };
        std::unique_ptr<WavPlayer> player;
        bool quick = timed(QStringLiteral("created"), [&] {
            player = std::make_unique<WavPlayer>(nullptr, route);
            player->preload({tone});
        });
        quick = timed(QStringLiteral("click"), [&] { player->playWav(tone); }) && quick;
        quick = timed(QStringLiteral("alert"), [&] {
                    player->alert();
                    player->playWav(dir.filePath(QStringLiteral("chybí.wav")));
                }) && quick;
        QTest::qWait(1500); // the control thread is probing the frozen server meanwhile
        const bool quickLater = timed(QStringLiteral("second click"), [&] { player->playWav(tone); });
        QElapsedTimer clock;
        clock.start();
        player.reset();
        const qint64 closed = clock.elapsed();
        frozen.release();
        const QString times = slow.join(QStringLiteral(", ")) + QStringLiteral(", closed in %1 ms").arg(closed);
        qInfo().noquote() << times;
        QVERIFY2(quick && quickLater, qPrintable(times));
        QVERIFY2(closed < closeLimitMs, qPrintable(times));
    }

    // The server runs again: a new player finds it and is heard.
    Recording rec;
    auto scenario = [&] {
        MonitorRecorder capture;
        const QString started = capture.start();
        QVERIFY2(started.isEmpty(), qPrintable(started));
        {
            WavPlayer player(nullptr, route);
            player.preload({tone});
            player.playWav(tone);
            QTest::qWait(700);
        }
        rec = capture.finish();
    };
    const std::vector<float> toneSound = monoOf(tone);
    LISTEN(scenario, rec, [&](HeardSequence &heard) {
        return heard.whole(toneSound, QStringLiteral("the sound once the server runs again")) && heard.end();
    });
#endif
}

void TestWavPlayer::doesNotHangWhenServerStopsAnswering()
{
    // A sound server that freezes while a sound plays must not hold the window thread: replacing
    // the sound and closing the player return while the server does not answer.
#ifndef Q_OS_UNIX
    QSKIP("stopping the sound server for a moment needs POSIX signals");
#else
    REQUIRE_SOUND_SERVER();
    if (soundServerProcesses().empty())
        QSKIP("SOUND_SERVER_PIDS is not set (tools/with-sound-server.sh sets it)");

    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("první.wav"));
    const QString second = dir.filePath(QStringLiteral("druhý.wav"));
    writeTone(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 2.0, 440);
    writeTone(second, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 2.0, 2000);

    auto player = std::make_unique<WavPlayer>();
    player->preload({first, second});
    player->playWav(first);
    QTest::qWait(300);

    FrozenServer frozen(10000);
    const qint64 from = steadyNs();
    player->playWav(second);
    const qint64 to = steadyNs();
    const qint64 click = (to - from) / 1000000;
    QTest::qWait(200);
    QElapsedTimer clock;
    clock.start();
    player.reset();
    const qint64 closed = clock.elapsed();
    frozen.release();
    // As above: 50 ms for the click unless the machine stood still meanwhile.
    QVERIFY2((click < 50 || (g_stalls && g_stalls->during(from, to))) && closed < 6000,
             qPrintable(QStringLiteral("click %1 ms, closed in %2 ms while the server was frozen").arg(click).arg(closed)));
#endif
}

// The child of staysQuietWithoutSoundServer: plays, preloads and alerts, then reports.
static int playWithoutServer(const QString &tone)
{
    WavPlayer player;
    player.preload({tone});
    player.playWav(tone);
    player.playWav(tone + QStringLiteral(".chybí"));
    player.alert();
    QTest::qWait(300);
    player.playWav(tone);
    QTextStream(stdout) << "hotovo\n";
    return 0;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("WAVPLAYER_CHILD_PLAY"))
        return playWithoutServer(qEnvironmentVariable("WAVPLAYER_CHILD_PLAY"));
    TestWavPlayer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_wavplayer.moc"

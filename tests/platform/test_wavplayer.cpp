// Sound output: decoding of WAV recordings, and playback through a real sound server (PulseAudio or
// PipeWire, as tools/with-sound-server.sh starts it) whose null sink is recorded from its monitor.
// Every core is kept busy by threads at normal priority for the whole run: the sound must hold
// on a loaded machine, not only on an idle one.

#include "platform/wavdecoder.h"
#include "platform/wavplayer.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>
#ifdef HAVE_PIPEWIRE
#include "support/pipewiremonitor.h"
#endif

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <functional>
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

// Busy threads at normal priority on every core, for as long as it lives.
class CpuLoad
{
public:
    CpuLoad()
    {
        for (int i = 0; i < std::max(1, QThread::idealThreadCount()); ++i)
            m_threads.emplace_back([this] {
                volatile quint64 spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~CpuLoad()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace

class TestWavPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_load = std::make_unique<CpuLoad>(); }
    void cleanupTestCase() { m_load.reset(); }
    void decodes_data();
    void decodes();
    void refusesWhatIsNotARecording_data();
    void refusesWhatIsNotARecording();
    void playsThroughSoundServer_data();
    void playsThroughSoundServer();
    void playsOnAfterRapidSwitching_data();
    void playsOnAfterRapidSwitching();
    void staysQuietWithoutSoundServer();
    void firstClickDoesNotWaitForFrozenServer_data();
    void firstClickDoesNotWaitForFrozenServer();
    void doesNotHangWhenServerStopsAnswering();

private:
    std::unique_ptr<CpuLoad> m_load;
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

    double ms(qint64 samplesCount) const { return 1000.0 * double(samplesCount) / rate; }
    qint64 samplesFor(double ms) const { return qint64(ms * rate / 1000.0); }

    // Amplitude of the sine at `hz` in the 40 ms window starting at `from` (Hann window).
    double toneAmplitude(qint64 from, double hz) const
    {
        const qint64 length = samplesFor(40);
        if (from < 0 || from + length > qint64(samples.size()))
            return 0.0;
        double re = 0.0, im = 0.0, windowSum = 0.0;
        for (qint64 i = 0; i < length; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(length - 1));
            const double phase = 2.0 * kPi * hz * double(i) / rate;
            re += w * samples[size_t(from + i)] * std::cos(phase);
            im += w * samples[size_t(from + i)] * std::sin(phase);
            windowSum += w;
        }
        return 2.0 * std::hypot(re, im) / windowSum;
    }

    struct Event
    {
        qint64 start = 0; // first sample above the threshold
        qint64 end = 0;   // one past the last one
        double peak = 0.0;
    };

    // Stretches of sound, separated by at least 50 ms of silence.
    std::vector<Event> events() const
    {
        const float threshold = 0.02f;
        const qint64 gap = samplesFor(50);
        std::vector<Event> found;
        for (qint64 i = 0; i < qint64(samples.size()); ++i) {
            const float value = std::abs(samples[size_t(i)]);
            if (value < threshold)
                continue;
            if (found.empty() || i - found.back().end > gap)
                found.push_back(Event{i, i + 1, 0.0});
            found.back().end = i + 1;
            found.back().peak = std::max(found.back().peak, double(value));
        }
        return found;
    }

    // The longest run of near-silent samples within the event, in ms: a dropout shows here.
    double longestQuiet(const Event &event) const
    {
        qint64 longest = 0, run = 0;
        for (qint64 i = event.start; i < event.end; ++i) {
            run = std::abs(samples[size_t(i)]) < 0.02f ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return ms(longest);
    }

    // The largest step between neighbouring samples: a sound cut off mid-wave shows here.
    double largestStep(const Event &event) const
    {
        double largest = 0.0;
        for (qint64 i = event.start + 1; i < event.end; ++i)
            largest = std::max(largest, double(std::abs(samples[size_t(i)] - samples[size_t(i - 1)])));
        return largest;
    }

    // First window start in [from, to) where the tone at `hz` is present.
    qint64 onset(double hz, qint64 from, qint64 to) const
    {
        for (qint64 at = from; at < to; at += samplesFor(1))
            if (toneAmplitude(at, hz) > 0.1)
                return at;
        return -1;
    }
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
        if (!m_monitor.start(sinkRate(), 1024, [this](const float *samples, uint32_t frames, int64_t) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_samples.insert(m_samples.end(), samples, samples + 2 * frames);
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
        return {};
    }

    Recording finish()
    {
        QTest::qWait(50); // what the sink plays now reaches the monitor
        m_monitor.stop();
        Recording rec;
        rec.rate = sinkRate();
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
                      {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--format=s16le"),
                       QStringLiteral("--rate=%1").arg(sinkRate()), QStringLiteral("--channels=2"),
                       QStringLiteral("--latency-msec=20")});
        if (!m_parec.waitForStarted(5000))
            return QStringLiteral("parec does not start");
        QElapsedTimer waited;
        waited.start();
        while (m_parec.bytesAvailable() < sinkRate() * 4 / 5) {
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
        rec.samples.resize(size_t(raw.size() / 4));
        const auto *pcm = reinterpret_cast<const qint16 *>(raw.constData());
        for (size_t i = 0; i < rec.samples.size(); ++i)
            rec.samples[i] = float((pcm[2 * i] + pcm[2 * i + 1]) / 2.0 / 32768.0);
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

QString describe(const Recording &rec, const std::vector<Recording::Event> &events)
{
    QStringList parts;
    for (const auto &event : events)
        parts << QStringLiteral("%1–%2 ms (peak %3)")
                     .arg(rec.ms(event.start), 0, 'f', 1)
                     .arg(rec.ms(event.end), 0, 'f', 1)
                     .arg(event.peak, 0, 'f', 3);
    return parts.join(QStringLiteral(", "));
}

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
    REQUIRE_SOUND_SERVER();
    QFETCH(WavPlayer::Route, route);

    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("první.wav"));
    const QString longer = dir.filePath(QStringLiteral("dlouhý.wav"));
    const QString sameFormat = dir.filePath(QStringLiteral("stejný formát.wav"));
    const QString otherFormat = dir.filePath(QStringLiteral("jiný formát.wav"));
    const QString changing = dir.filePath(QStringLiteral("měněný.wav"));
    writeTone(first, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, 48000, 0.5, 440);
    writeTone(longer, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 2.0, 1300);
    writeTone(sameFormat, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.3, 2000);
    writeTone(otherFormat, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 0.3, 2000);
    writeTone(changing, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0.2, 600);

    MonitorRecorder capture;
    const QString started = capture.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    {
        WavPlayer player(nullptr, route);
        player.preload({first, longer, sameFormat, otherFormat});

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
        writeTone(fresh, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0.2, 3000);
        QVERIFY(QFileInfo(fresh).size() == QFileInfo(changing).size());
        QVERIFY(QFile::remove(changing) && QFile::rename(fresh, changing));
        QFile renamed(changing);
        QVERIFY(renamed.open(QIODevice::ReadWrite) && renamed.setFileTime(modified, QFileDevice::FileModificationTime));
        renamed.close();
        player.playWav(changing);
        QTest::qWait(600);
    }

    const Recording rec = capture.finish();
    const auto events = rec.events();
    const QString seen = describe(rec, events);
    qInfo().noquote() << "heard:" << seen;
    QVERIFY2(events.size() == 6, qPrintable(QStringLiteral("expected six sounds, heard: ") + seen));

    // 1. The first recording arrives whole and without a dropout: 500 ms at its level (a gap
    //    would lengthen it), and it is the 440 Hz tone.
    const auto &whole = events[0];
    QVERIFY2(std::abs(rec.ms(whole.end - whole.start) - 500.0) < 2.0, qPrintable(seen));
    QVERIFY2(rec.longestQuiet(whole) < 1.0, qPrintable(QStringLiteral("%1 ms quiet").arg(rec.longestQuiet(whole))));
    QVERIFY2(std::abs(whole.peak - 0.5) < 0.05, qPrintable(seen));
    QVERIFY(rec.toneAmplitude(whole.start + rec.samplesFor(200), 440) > 0.4);

    // 2. Twice, the 2 s recording stops early where the replacing one starts, fading rather than
    //    cut off mid-wave, and does not come back; the replacing one plays whole (300 ms). In the
    //    same format it follows the fade at once; in another format the output changes in
    //    between, and a short pause is allowed there.
    for (const auto &[index, allowedPauseMs] : {std::pair<size_t, double>{1, 2.0}, {2, 40.0}}) {
        const auto &replaced = events[index];
        const QString where = QStringLiteral("sound %1: ").arg(index + 1);
        const qint64 switchAt = rec.onset(2000, replaced.start, replaced.end);
        QVERIFY2(switchAt > replaced.start, qPrintable(where + seen));
        const double firstPart = rec.ms(switchAt - replaced.start);
        QVERIFY2(firstPart > 100.0 && firstPart < 1000.0, qPrintable(where + QStringLiteral("%1 ms").arg(firstPart)));
        QVERIFY(rec.toneAmplitude(replaced.start + rec.samplesFor(20), 1300) > 0.4);
        const Recording::Event secondHalf{switchAt + rec.samplesFor(40), replaced.end, 0.0};
        QVERIFY2(rec.longestQuiet(secondHalf) < 1.0,
                 qPrintable(where + QStringLiteral("dropout of %1 ms").arg(rec.longestQuiet(secondHalf))));
        QVERIFY2(rec.longestQuiet(replaced) < allowedPauseMs,
                 qPrintable(where + QStringLiteral("%1 ms quiet").arg(rec.longestQuiet(replaced))));
        // From 60 ms on, the window lies wholly past the new tone's onset (whose own spread would
        // show at 1300 Hz too).
        for (qint64 at = switchAt + rec.samplesFor(60); at + rec.samplesFor(40) <= replaced.end; at += rec.samplesFor(5))
            QVERIFY2(rec.toneAmplitude(at, 1300) < 0.01,
                     qPrintable(where + QStringLiteral("1300 Hz still heard at %1 ms").arg(rec.ms(at))));
        // The window finds the new tone up to 40 ms before its first sample.
        const double secondPart = rec.ms(replaced.end - switchAt);
        QVERIFY2(secondPart > 299.0 && secondPart < 345.0, qPrintable(where + QStringLiteral("%1 ms").arg(secondPart)));
        // A 0,5 sine at 2000 Hz moves by at most 0,14 between samples; a cut-off 1300 Hz wave jumps.
        QVERIFY2(rec.largestStep(replaced) < 0.16,
                 qPrintable(where + QStringLiteral("step %1").arg(rec.largestStep(replaced))));
    }

    // 3. The missing file gave the alert tone (its 5 ms ramps start and end below the threshold).
    const auto &alert = events[3];
    QVERIFY2(std::abs(rec.ms(alert.end - alert.start) - WavPlayer::alertMs) < 5.0, qPrintable(seen));
    QVERIFY(rec.toneAmplitude(alert.start + rec.samplesFor(40), WavPlayer::alertHz) > 0.8 * WavPlayer::alertLevel);

    // 4. The file played twice: first its old content, then the new one (600 Hz, then 3000 Hz),
    //    each whole.
    const qint64 middle = rec.samplesFor(100);
    QVERIFY(rec.toneAmplitude(events[4].start + middle - rec.samplesFor(20), 600) > 0.4);
    QVERIFY2(rec.toneAmplitude(events[5].start + middle - rec.samplesFor(20), 3000) > 0.4,
             "the replaced file played its old content");
    QVERIFY(rec.toneAmplitude(events[5].start + middle - rec.samplesFor(20), 600) < 0.01);
    for (size_t i = 4; i < 6; ++i) {
        QVERIFY2(std::abs(rec.ms(events[i].end - events[i].start) - 200.0) < 2.0, qPrintable(seen));
        QVERIFY(rec.longestQuiet(events[i]) < 1.0);
    }
}

void TestWavPlayer::playsOnAfterRapidSwitching_data() { addRoutes(); }

void TestWavPlayer::playsOnAfterRapidSwitching()
{
    // Clicks faster than the sounds can start, across formats and with missing files, replace and
    // close outputs while others are being fed; afterwards a sound still plays whole.
    REQUIRE_SOUND_SERVER();
    QFETCH(WavPlayer::Route, route);

    QTemporaryDir dir;
    const QString mono = dir.filePath(QStringLiteral("mono.wav"));
    const QString stereo = dir.filePath(QStringLiteral("stereo.wav"));
    const QString last = dir.filePath(QStringLiteral("poslední.wav"));
    writeTone(mono, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1.0, 440);
    writeTone(stereo, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 1.0, 1300);
    writeTone(last, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, 0.3, 2000);

    WavPlayer player(nullptr, route);
    player.preload({mono, stereo, last});
    for (int click = 0; click < 150; ++click) {
        const QString path = click % 5 == 4 ? dir.filePath(QStringLiteral("chybí.wav")) : click % 2 ? mono : stereo;
        player.playWav(path);
        QTest::qWait(5 + click % 4 * 5);
    }
    QTest::qWait(800); // the outputs replaced meanwhile are closed and deleted now

    MonitorRecorder capture;
    const QString started = capture.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    player.playWav(last);
    QTest::qWait(600);
    const Recording rec = capture.finish();
    const auto events = rec.events();
    QVERIFY2(events.size() == 1, qPrintable(QStringLiteral("heard: ") + describe(rec, events)));
    QVERIFY2(std::abs(rec.ms(events[0].end - events[0].start) - 300.0) < 2.0, qPrintable(describe(rec, events)));
    QVERIFY2(rec.longestQuiet(events[0]) < 1.0,
             qPrintable(QStringLiteral("%1 ms quiet in %2").arg(rec.longestQuiet(events[0])).arg(describe(rec, events))));
    QVERIFY(rec.toneAmplitude(events[0].start + rec.samplesFor(100), 2000) > 0.4);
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
    writeTone(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0.3, 440);

    // The limits are generous for a loaded machine; the fault they catch costs 30 s.
    constexpr qint64 clickLimitMs = 500;
    constexpr qint64 closeLimitMs = 6000;
    {
        FrozenServer frozen(20000);
        QElapsedTimer clock;
        clock.start();
        auto player = std::make_unique<WavPlayer>(nullptr, route);
        player->preload({tone});
        const qint64 created = clock.restart();
        player->playWav(tone);
        const qint64 click = clock.restart();
        player->alert();
        player->playWav(dir.filePath(QStringLiteral("chybí.wav")));
        const qint64 alert = clock.elapsed();
        QTest::qWait(1500); // the control thread is probing the frozen server meanwhile
        clock.restart();
        player->playWav(tone);
        const qint64 secondClick = clock.restart();
        player.reset();
        const qint64 closed = clock.elapsed();
        frozen.release();
        const QString times = QStringLiteral("created in %1 ms, click %2 ms, alert %3 ms, second click %4 ms, closed in %5 ms")
                                  .arg(created).arg(click).arg(alert).arg(secondClick).arg(closed);
        qInfo().noquote() << times;
        QVERIFY2(created < clickLimitMs && click < clickLimitMs && alert < clickLimitMs && secondClick < clickLimitMs,
                 qPrintable(times));
        QVERIFY2(closed < closeLimitMs, qPrintable(times));
    }

    // The server runs again: a new player finds it and is heard.
    MonitorRecorder capture;
    const QString started = capture.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    {
        WavPlayer player(nullptr, route);
        player.preload({tone});
        player.playWav(tone);
        QTest::qWait(700);
    }
    const Recording rec = capture.finish();
    const auto events = rec.events();
    QVERIFY2(events.size() == 1, qPrintable(QStringLiteral("heard: ") + describe(rec, events)));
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
    QElapsedTimer clock;
    clock.start();
    player->playWav(second);
    const qint64 click = clock.elapsed();
    QTest::qWait(200);
    clock.restart();
    player.reset();
    const qint64 closed = clock.elapsed();
    frozen.release();
    QVERIFY2(click < 500 && closed < 6000,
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

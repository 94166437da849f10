// The calibration signals as the program generates them and as the sound server plays them: the
// levels measured back from a recording of the private server's null sink (parec on its monitor;
// tools/with-sound-server.sh starts the server) within 0,5 dB, the loop running on across its
// seam, and the stop.

#include "platform/recordings/loudnessmeter.h"
#include "platform/sound/calibrationplayer.h"
#include "platform/sound/wavdecoder.h"
#include "platform/sound/wavplayer.h"

#include <QProcess>
#include <QtTest>

#include <cmath>

namespace {

// The null sink's own rate (see tools/with-sound-server.sh).
int sinkRate() { return qEnvironmentVariable("SOUND_SERVER") == QLatin1String("pipewire") ? 48000 : 44100; }

// Interleaved stereo floats recorded from the default sink's monitor.
class MonitorRecording
{
public:
    QString start()
    {
        m_parec.start(QStringLiteral("parec"),
                      { QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--format=float32le"),
                        QStringLiteral("--rate=%1").arg(sinkRate()), QStringLiteral("--channels=2"),
                        QStringLiteral("--latency-msec=50") });
        return m_parec.waitForStarted(5000) ? QString() : QStringLiteral("parec does not start");
    }
    std::vector<float> finish()
    {
        m_parec.terminate();
        m_parec.waitForFinished(5000);
        const QByteArray raw = m_parec.readAllStandardOutput();
        std::vector<float> samples(size_t(raw.size()) / sizeof(float));
        std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
        return samples;
    }

private:
    QProcess m_parec;
};

double decibels(double linear) { return 20.0 * std::log10(linear); }

// RMS of the left channel over `frames` frames from `from`.
double rms(const std::vector<float> &stereo, qint64 from, qint64 frames)
{
    double sum = 0;
    for (qint64 i = from; i < from + frames; ++i)
        sum += double(stereo[size_t(2 * i)]) * stereo[size_t(2 * i)];
    return std::sqrt(sum / double(frames));
}

// Three seconds of a recording, from half a second after its first 10 ms above -60 dBFS (the
// stream has started), so that neither the start nor the stop's fade enters the figures.
std::vector<float> sounding(const std::vector<float> &stereo)
{
    const qint64 frames = qint64(stereo.size() / 2);
    const qint64 window = sinkRate() / 100;
    qint64 start = 0;
    while (start + window < frames && rms(stereo, start, window) < 1e-3)
        start += window;
    const qint64 from = start + sinkRate() / 2;
    const qint64 to = from + 3 * sinkRate();
    if (to > frames)
        return {};
    return std::vector<float>(stereo.begin() + 2 * from, stereo.begin() + 2 * to);
}

} // namespace

class TestCalibrationSound : public QObject
{
    Q_OBJECT

private slots:
    void generatedLevels();
    void loopRunsOnAcrossItsSeam();
    void levelsMeasuredBackFromTheServer_data();
    void levelsMeasuredBackFromTheServer();
};

void TestCalibrationSound::generatedLevels()
{
    const auto noise = CalibrationPlayer::generate(CalibrationSignal::PinkNoise);
    QCOMPARE(noise->sampleRate, 48000);
    QCOMPARE(noise->channels, 2);
    QVERIFY(noise->loops);
    const LoudnessOfSamples noiseLevel = measureSamples(noise->samples.data(), noise->frames(), 2, 48000);
    QVERIFY2(std::fabs(noiseLevel.loudness - CalibrationPlayer::kNoiseLufs) < 0.05,
             qPrintable(QString::number(noiseLevel.loudness)));
    QVERIFY(noiseLevel.truePeak < -3.0);
    // Steady enough for a sound level meter: every 3 s of it reads the same within 0,3 LU.
    for (qint64 from = 0; from + 3 * 48000 <= noise->frames(); from += 48000) {
        const double part = measureSamples(noise->samples.data() + 2 * from, 3 * 48000, 2, 48000).loudness;
        QVERIFY2(std::fabs(part - CalibrationPlayer::kNoiseLufs) < 0.3, qPrintable(QStringLiteral("%1 LUFS from %2 s").arg(part).arg(from / 48000)));
    }

    const auto sine = CalibrationPlayer::generate(CalibrationSignal::Sine1k);
    QVERIFY(sine->loops);
    float peak = 0;
    for (float value : sine->samples)
        peak = std::max(peak, std::fabs(value));
    QVERIFY(std::fabs(decibels(peak) - CalibrationPlayer::kSinePeakDbfs) < 0.01);
    // A whole number of periods: the last sample leads on to the first as any other does.
    const qint64 last = sine->frames() - 1;
    QVERIFY(std::fabs(sine->samples[size_t(2 * last)] - float(std::pow(10.0, -18.0 / 20.0) * std::sin(-2 * 3.14159265358979 * 1000.0 / 48000)))
            < 1e-6);
}

void TestCalibrationSound::loopRunsOnAcrossItsSeam()
{
    // Rendered by the mixer past the end of the loop, the noise keeps its level: no gap, no step.
    const auto noise = CalibrationPlayer::generate(CalibrationSignal::PinkNoise);
    SoundMixer mixer;
    mixer.play(noise);
    const qint64 frames = noise->frames() + 48000 * 2;
    std::vector<float> out(size_t(frames) * 2);
    QCOMPARE(mixer.render(out.data(), frames), frames);
    QVERIFY(mixer.isActive());
    const qint64 seam = noise->frames();
    QCOMPARE(out[size_t(2 * (seam + 100))], noise->samples[200]);
    const double before = rms(out, seam - 4800, 4800);
    const double after = rms(out, seam, 4800);
    QVERIFY2(std::fabs(decibels(after / before)) < 1.5, qPrintable(QString::number(decibels(after / before))));
    const LoudnessOfSamples level = measureSamples(out.data() + 2 * (seam - 48000), 96000, 2, 48000);
    QVERIFY2(std::fabs(level.loudness - CalibrationPlayer::kNoiseLufs) < 0.5, qPrintable(QString::number(level.loudness)));
    // Stopped, it fades out and ends.
    mixer.stop();
    std::vector<float> tail(size_t(960) * 2);
    mixer.render(tail.data(), 960);
    QVERIFY(!mixer.isActive());
    QCOMPARE(tail.back(), 0.0f);
}

void TestCalibrationSound::levelsMeasuredBackFromTheServer_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("pink noise, -23 LUFS") << int(CalibrationSignal::PinkNoise);
    QTest::newRow("1 kHz sine, -18 dBFS") << int(CalibrationSignal::Sine1k);
}

void TestCalibrationSound::levelsMeasuredBackFromTheServer()
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        QSKIP("PULSE_SERVER is not set: no sound server with a null sink (tools/with-sound-server.sh starts one)");
    QFETCH(int, signal);
    WavPlayer player;
    CalibrationPlayer calibration(player);
    MonitorRecording recording;
    const QString problem = recording.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QTest::qWait(300);
    calibration.playCalibration(CalibrationSignal(signal));
    // Four seconds: the sine's one-second loop comes round three times.
    QTest::qWait(4500);
    calibration.stopCalibration();
    QTest::qWait(500);
    const std::vector<float> heard = sounding(recording.finish());
    const qint64 frames = qint64(heard.size() / 2);
    QVERIFY2(frames == sinkRate() * 3, "less than 3,5 s heard");

    if (CalibrationSignal(signal) == CalibrationSignal::PinkNoise) {
        const LoudnessOfSamples level = measureSamples(heard.data(), frames, 2, sinkRate());
        qInfo("pink noise measured back: %.2f LUFS", level.loudness);
        QVERIFY2(std::fabs(level.loudness - CalibrationPlayer::kNoiseLufs) <= 0.5, qPrintable(QString::number(level.loudness)));
    } else {
        // The sine's peak is its RMS plus 3,01 dB; every 100 ms has it (no dropout at the loop).
        const double level = decibels(rms(heard, 0, frames) * std::sqrt(2.0));
        qInfo("sine measured back: %.2f dBFS", level);
        QVERIFY2(std::fabs(level - CalibrationPlayer::kSinePeakDbfs) <= 0.5, qPrintable(QString::number(level)));
        const qint64 window = sinkRate() / 10;
        for (qint64 at = 0; at + window <= frames; at += window) {
            const double part = decibels(rms(heard, at, window) * std::sqrt(2.0));
            QVERIFY2(std::fabs(part - CalibrationPlayer::kSinePeakDbfs) <= 1.0,
                     qPrintable(QStringLiteral("%1 dBFS at %2 ms").arg(part).arg(1000 * at / sinkRate())));
        }
    }
    // After the stop, the sink is silent again.
    MonitorRecording after;
    QVERIFY(after.start().isEmpty());
    QTest::qWait(700);
    const std::vector<float> silence = after.finish();
    float loudest = 0;
    for (float value : silence)
        loudest = std::max(loudest, std::fabs(value));
    QVERIFY2(loudest < 1e-3f, qPrintable(QString::number(loudest)));
}

QTEST_MAIN(TestCalibrationSound)
#include "test_calibrationsound.moc"

// The recording meter on recordings the test writes: loudness and true peak against libebur128's
// own reference figures (EBU Tech 3341 cases 1, 2, 15 and 19, which libebur128's tests pass with
// ±0,1 LU and +0,2/−0,4 dB), the format, duration and leading silence, the files it refuses, and
// writing with a gain in the recording's own format; matching the loudness with it.

#include "core/recordings/loudnessmatching.h"
#include "platform/recordings/loudnessmeter.h"
#include "support/testrecordings.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

class TestLoudnessMeter : public QObject
{
    Q_OBJECT

private slots:
    void loudnessOfReferenceSines_data();
    void loudnessOfReferenceSines();
    void truePeakBetweenSamples_data();
    void truePeakBetweenSamples();
    void formatDurationAndSilence_data();
    void formatDurationAndSilence();
    void refusedFiles_data();
    void refusedFiles();
    void gainKeepsFormat_data();
    void gainKeepsFormat();
    void zeroGainGivesTheSameSamples();
    void gainThatClipsIsRefused();
    void louderCopyIsMatched();
    void matchingThatWouldClipIsRefused();

private:
    QString write(const TestTone &tone, const QString &name = QStringLiteral("tone.wav"))
    {
        const QString path = m_dir.filePath(name);
        if (!writeTone(path, tone))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QTemporaryDir m_dir;
    LoudnessMeter m_meter;
};

void TestLoudnessMeter::loudnessOfReferenceSines_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("peakDbfs");
    QTest::addColumn<double>("lufs");
    // Tech 3341 case 1: stereo 1 kHz at -23 dBFS reads -23,0 LUFS; case 2: -33 dBFS, -33,0 LUFS.
    QTest::newRow("case 1, 48 kHz 16 bit") << 48000 << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << -23.0 << -23.0;
    QTest::newRow("case 2, 48 kHz 16 bit") << 48000 << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << -33.0 << -33.0;
    // The filters are recalculated for other rates; the figure stays.
    QTest::newRow("case 1, 44,1 kHz 24 bit") << 44100 << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << -23.0 << -23.0;
    QTest::newRow("case 1, 96 kHz float") << 96000 << (SF_FORMAT_WAVEX | SF_FORMAT_FLOAT) << -23.0 << -23.0;
}

void TestLoudnessMeter::loudnessOfReferenceSines()
{
    QFETCH(int, rate);
    QFETCH(int, format);
    QFETCH(double, peakDbfs);
    QFETCH(double, lufs);
    TestTone tone;
    tone.sampleRate = rate;
    tone.format = format;
    tone.seconds = 20.0;
    tone.peakDbfs = peakDbfs;
    const auto figures = m_meter.measure(write(tone));
    QVERIFY2(figures.ok(), qPrintable(figures.message()));
    QVERIFY2(std::fabs(figures->loudness - lufs) <= 0.1, qPrintable(QString::number(figures->loudness)));
    // A sine's true peak is its amplitude.
    QVERIFY2(figures->truePeak <= peakDbfs + 0.2 && figures->truePeak >= peakDbfs - 0.4,
             qPrintable(QString::number(figures->truePeak)));
}

void TestLoudnessMeter::truePeakBetweenSamples_data()
{
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("peakDbfs");
    QTest::addColumn<double>("samplePeakDbfs");
    // Tech 3341 case 15: fs/4 at 0° puts samples on the peaks. Case 19 (scaled down by 6 dB so
    // that a 16-bit file holds it): at 45° every sample is 3 dB below the sine's peak, which only
    // the oversampled true peak finds.
    QTest::newRow("fs/4, 0°") << 0.0 << -6.02 << -6.02;
    QTest::newRow("fs/4, 45°") << 45.0 << -3.01 << -6.02;
}

void TestLoudnessMeter::truePeakBetweenSamples()
{
    QFETCH(double, phase);
    QFETCH(double, peakDbfs);
    QFETCH(double, samplePeakDbfs);
    TestTone tone;
    tone.hz = tone.sampleRate / 4.0;
    tone.phaseDegrees = phase;
    tone.peakDbfs = peakDbfs;
    tone.seconds = 2.0;
    tone.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    const QString path = write(tone);
    double samplePeak = 0;
    for (double value : readSamples(path))
        samplePeak = std::max(samplePeak, std::fabs(value));
    QVERIFY(std::fabs(20 * std::log10(samplePeak) - samplePeakDbfs) < 0.05);

    const auto figures = m_meter.measure(path);
    QVERIFY2(figures.ok(), qPrintable(figures.message()));
    QVERIFY2(figures->truePeak <= peakDbfs + 0.2 && figures->truePeak >= peakDbfs - 0.4,
             qPrintable(QString::number(figures->truePeak)));
}

void TestLoudnessMeter::formatDurationAndSilence_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("silence");
    QTest::addColumn<double>("floor");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("floating");
    QTest::addColumn<double>("expectedSilence");
    const double below = std::pow(10.0, -61.0 / 20.0);
    const double above = std::pow(10.0, -59.0 / 20.0);
    QTest::newRow("mono 44,1 kHz 24 bit, 120 ms of zeros")
        << 44100 << 1 << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 0.120 << 0.0 << 24 << false << 0.120;
    QTest::newRow("stereo 48 kHz float, hum at -61 dBFS is silence")
        << 48000 << 2 << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 0.200 << below << 32 << true << 0.200;
    // A hum above -60 dBFS is sound: its first sample above the level ends the silence (the
    // 50 Hz sine passes -60 dBFS within its first millisecond).
    QTest::newRow("hum at -59 dBFS is sound")
        << 48000 << 2 << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 0.200 << above << 16 << false << 0.003;
    QTest::newRow("no silence, 8 bit") << 22050 << 2 << (SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 0.0 << 0.0 << 8 << false
                                       << 0.0;
}

void TestLoudnessMeter::formatDurationAndSilence()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, format);
    QFETCH(double, silence);
    QFETCH(double, floor);
    QFETCH(int, bits);
    QFETCH(bool, floating);
    QFETCH(double, expectedSilence);
    TestTone tone;
    tone.sampleRate = rate;
    tone.channels = channels;
    tone.format = format;
    tone.seconds = 2.5;
    tone.peakDbfs = -20;
    tone.silenceBefore = silence;
    tone.floor = floor;
    // The sine starts at its peak, so that it is above -60 dBFS from its first sample.
    tone.phaseDegrees = 90;
    const auto figures = m_meter.measure(write(tone));
    QVERIFY2(figures.ok(), qPrintable(figures.message()));
    QCOMPARE(figures->sampleRate, rate);
    QCOMPARE(figures->channels, channels);
    QCOMPARE(figures->bitDepth, bits);
    QCOMPARE(figures->floatingPoint, floating);
    QCOMPARE(figures->frames, qint64(std::llround((2.5 + silence) * rate)));
    QVERIFY(std::fabs(figures->seconds - (2.5 + silence)) < 1e-4);
    QVERIFY2(std::fabs(figures->leadingSilence - expectedSilence) < 0.0015,
             qPrintable(QString::number(figures->leadingSilence)));
}

void TestLoudnessMeter::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: a folder of that name; "-": nothing; "tone <Hz>"
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "chybi.wav" << QByteArray("-") << "Nahrávka %1 neexistuje.";
    QTest::newRow("folder") << "slozka.wav" << QByteArray() << "%1 není běžný soubor.";
    QTest::newRow("text") << "text.wav" << QByteArray("toto neni zvuk\r\n")
                          << "Soubor %1 není zvuková nahrávka WAV nebo je poškozený.";
    QTest::newRow("500 Hz") << "pomalu.wav" << QByteArray("tone 500")
                            << "Nahrávka %1 má nepodporovaný formát: 500 Hz, kanálů: 2.";
}

void TestLoudnessMeter::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(name);
    if (bytes.isEmpty()) {
        QVERIFY(QDir(m_dir.path()).mkdir(name));
    } else if (bytes.startsWith("tone ")) {
        TestTone tone;
        tone.sampleRate = bytes.mid(5).toInt();
        tone.hz = 100;
        tone.seconds = 1;
        QVERIFY(writeTone(path, tone));
    } else if (bytes != "-") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const auto figures = m_meter.measure(path);
    QVERIFY(!figures.ok());
    QCOMPARE(figures.message(), message.arg(QDir::toNativeSeparators(path)));
    QVERIFY(!m_meter.withGain(path, 1.0).ok());
}

void TestLoudnessMeter::gainKeepsFormat_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("format");
    QTest::newRow("48 kHz stereo 16 bit") << 48000 << 2 << (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QTest::newRow("44,1 kHz mono 24 bit") << 44100 << 1 << (SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    QTest::newRow("96 kHz stereo float, extensible") << 96000 << 2 << (SF_FORMAT_WAVEX | SF_FORMAT_FLOAT);
    QTest::newRow("32 kHz stereo 32 bit") << 32000 << 2 << (SF_FORMAT_WAV | SF_FORMAT_PCM_32);
}

void TestLoudnessMeter::gainKeepsFormat()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, format);
    TestTone tone;
    tone.sampleRate = rate;
    tone.channels = channels;
    tone.format = format;
    tone.seconds = 5;
    tone.peakDbfs = -20;
    const QString path = write(tone);
    const auto before = m_meter.measure(path);
    QVERIFY(before.ok());

    const auto bytes = m_meter.withGain(path, 6.0);
    QVERIFY2(bytes.ok(), qPrintable(bytes.message()));
    const QString louder = m_dir.filePath(QStringLiteral("louder.wav"));
    QFile file(louder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.value());
    file.close();

    SF_INFO header {};
    readSamples(louder, &header);
    QCOMPARE(header.format, format);
    QCOMPARE(header.samplerate, rate);
    QCOMPARE(header.channels, channels);
    QCOMPARE(qint64(header.frames), before->frames);
    const auto after = m_meter.measure(louder);
    QVERIFY(after.ok());
    QVERIFY2(std::fabs(after->loudness - before->loudness - 6.0) < 0.02,
             qPrintable(QString::number(after->loudness - before->loudness)));
    QVERIFY(std::fabs(after->truePeak - before->truePeak - 6.0) < 0.02);
}

void TestLoudnessMeter::zeroGainGivesTheSameSamples()
{
    TestTone tone;
    tone.seconds = 1;
    tone.peakDbfs = -3;
    const QString path = write(tone);
    const auto bytes = m_meter.withGain(path, 0.0);
    QVERIFY(bytes.ok());
    const QString copy = m_dir.filePath(QStringLiteral("same.wav"));
    QFile file(copy);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.value());
    file.close();
    QVERIFY(readSamples(copy) == readSamples(path));
}

void TestLoudnessMeter::gainThatClipsIsRefused()
{
    TestTone tone;
    tone.seconds = 1;
    tone.peakDbfs = -3;
    const QString path = write(tone);
    const auto bytes = m_meter.withGain(path, 4.0);
    QVERIFY(!bytes.ok());
    QVERIFY2(bytes.message().contains(QStringLiteral("by se zesílením o 4,0 dB přebudila")), qPrintable(bytes.message()));
}

// Test 1: a reference and a copy of it 6 dB louder (the same sine, 24-bit at 44,1 kHz); test 2: a
// reference at -0,5 dBFS and a sample 6 dB below it, which cannot be raised without clipping.
static void writeMatchingSets(const QString &root)
{
    QDir(root).mkpath("vzorky1");
    QDir(root).mkpath("vzorky2");
    TestTone tone;
    tone.sampleRate = 44100;
    tone.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    tone.seconds = 4;
    tone.peakDbfs = -20;
    QVERIFY(writeTone(QDir(root).filePath("vzorky1/reference.wav"), tone));
    tone.peakDbfs = -14;
    QVERIFY(writeTone(QDir(root).filePath("vzorky1/vzorek_1.wav"), tone));
    tone.peakDbfs = -0.5;
    QVERIFY(writeTone(QDir(root).filePath("vzorky2/reference.wav"), tone));
    tone.peakDbfs = -6.5;
    QVERIFY(writeTone(QDir(root).filePath("vzorky2/vzorek_1.wav"), tone));
}

void TestLoudnessMeter::louderCopyIsMatched()
{
    QTemporaryDir root;
    writeMatchingSets(root.path());
    const RecordingCheck check = checkRecordings(root.path(), m_meter, CheckLimits());
    const MatchPlan plan = planMatching(check, 1);
    QCOMPARE(plan.accepted().size(), 1);
    QVERIFY(std::fabs(plan.accepted()[0].gainDb + 6.0) < 0.05);
    const MatchOutcome outcome =
        applyMatching(root.path(), plan.accepted(), m_meter, originalsFolderBase(QDateTime(QDate(2024, 3, 14), QTime(9, 0))));
    QVERIFY2(outcome.status.ok(), qPrintable(outcome.status.message()));

    const RecordingCheck after = checkRecordings(root.path(), m_meter, CheckLimits());
    const CheckedRecording &sample = after.recordings[1];
    QCOMPARE(sample.relativePath, QStringLiteral("vzorky1/vzorek_1.wav"));
    QVERIFY2(std::fabs(*sample.loudnessDifference) <= 0.1, qPrintable(QString::number(*sample.loudnessDifference)));
    QCOMPARE(sample.figures->sampleRate, 44100);
    QCOMPARE(sample.figures->bitDepth, 24);
    QCOMPARE(sample.figures->frames, check.recordings[1].figures->frames);
    QVERIFY(sample.marks.isEmpty());
    // The original is kept whole.
    const auto original = m_meter.measure(root.filePath("puvodni_nahravky_14.03.2024 09-00/vzorky1/vzorek_1.wav"));
    QVERIFY(original.ok());
    QVERIFY(std::fabs(original->loudness - check.recordings[1].figures->loudness) < 1e-9);
}

void TestLoudnessMeter::matchingThatWouldClipIsRefused()
{
    QTemporaryDir root;
    writeMatchingSets(root.path());
    const QByteArray before = [&] {
        QFile file(root.filePath("vzorky2/vzorek_1.wav"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const RecordingCheck check = checkRecordings(root.path(), m_meter, CheckLimits());
    const MatchPlan plan = planMatching(check, 2);
    QCOMPARE(plan.gains.size(), 1);
    QVERIFY(plan.accepted().isEmpty());
    QCOMPARE(plan.testsWithRefusals(), QVector<int> { 2 });
    QVERIFY2(plan.refusalsOf(2).value(0).contains(QStringLiteral("(hrozí zkreslení)")), qPrintable(plan.refusalsOf(2).value(0)));
    // Were it forced, the writer itself still refuses to clip and changes nothing.
    QVector<PlannedGain> forced = plan.gains;
    forced[0].gainDb += 1.0;
    const MatchOutcome outcome = applyMatching(root.path(), forced, m_meter, QStringLiteral("puvodni_nahravky_x"));
    QVERIFY(outcome.matched.isEmpty());
    QCOMPARE(outcome.failures.size(), 1);
    QVERIFY2(outcome.failures[0].contains(QStringLiteral("přebudila")), qPrintable(outcome.failures[0]));
    QFile file(root.filePath("vzorky2/vzorek_1.wav"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestLoudnessMeter)
#include "test_loudnessmeter.moc"

// The outline of a recording for the listening aids' strip: each column holds the extremes of
// exactly its own frames (however the frames arrive in blocks), short recordings and damaged
// files give sensible outlines, and the reader hands over only the newest request's outline, on
// the window thread.

#include "core/recordings/waveform.h"
#include "platform/sound/waveformreader.h"
#include "support/testrecordings.h"

#include <QtTest>

#include <QTemporaryDir>
#include <QThread>

namespace {

// The outline computed the plain way, column by column over the whole buffer.
Waveform plainOutline(const std::vector<float> &interleaved, int channels, int columns, int counted)
{
    const qint64 frames = qint64(interleaved.size()) / channels;
    Waveform outline;
    outline.frames = frames;
    for (int c = 0; c < columns; ++c) {
        qint64 first = frames * c / columns;
        qint64 end = std::max(frames * (c + 1) / columns, first + 1);
        float low = interleaved[size_t(first * channels)];
        float high = low;
        for (qint64 f = first; f < end; ++f) {
            for (int ch = 0; ch < counted; ++ch) {
                low = std::min(low, interleaved[size_t(f * channels + ch)]);
                high = std::max(high, interleaved[size_t(f * channels + ch)]);
            }
        }
        outline.lows.push_back(low);
        outline.highs.push_back(high);
    }
    return outline;
}

std::vector<float> noise(qint64 frames, int channels, unsigned seed)
{
    std::vector<float> samples(size_t(frames * channels));
    for (float &s : samples) {
        seed = seed * 1103515245u + 12345u;
        s = float(int((seed >> 8) & 0xffff) - 32768) / 32768.0f;
    }
    return samples;
}

} // namespace

class TestWaveform : public QObject
{
    Q_OBJECT
private slots:
    void columnsHoldTheirOwnFrames_data();
    void columnsHoldTheirOwnFrames();
    void shortHeaderAndEmpty();
    void readsTheFilesChannelsPlayed();
    void unreadableFilesGiveNothing();
    void onlyTheNewestRequestIsHandedOver();
};

void TestWaveform::columnsHoldTheirOwnFrames_data()
{
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("columns");
    QTest::addColumn<qint64>("block");
    QTest::newRow("mono, even split, one block") << qint64(1000) << 1 << 100 << qint64(1000);
    QTest::newRow("stereo, uneven split, odd blocks") << qint64(48017) << 2 << 640 << qint64(333);
    QTest::newRow("blocks of one frame") << qint64(997) << 2 << 7 << qint64(1);
    QTest::newRow("fewer frames than columns") << qint64(5) << 2 << 12 << qint64(2);
    QTest::newRow("one column") << qint64(300) << 1 << 1 << qint64(64);
}

// Against the plain computation, so that a column boundary off by one frame (a peak shown a
// column early or late, or lost between two blocks) is caught.
void TestWaveform::columnsHoldTheirOwnFrames()
{
    QFETCH(qint64, frames);
    QFETCH(int, channels);
    QFETCH(int, columns);
    QFETCH(qint64, block);
    std::vector<float> samples = noise(frames, channels, 7);
    // A lone peak on the last frame of column 0 and one on the first frame of column 1.
    if (frames >= 2 * columns) {
        samples[size_t((frames / columns - 1) * channels)] = 1.0f;
        samples[size_t((frames / columns) * channels)] = -1.0f;
    }
    const Waveform expected = plainOutline(samples, channels, columns, channels);
    WaveformBuilder builder(frames, 44100, columns);
    for (qint64 at = 0; at < frames; at += block)
        builder.add(samples.data() + at * channels, std::min(block, frames - at), channels, channels);
    const Waveform outline = builder.finish();
    QCOMPARE(outline.columns(), columns);
    QCOMPARE(outline.frames, frames);
    for (int c = 0; c < columns; ++c) {
        QVERIFY2(outline.lows[size_t(c)] == expected.lows[size_t(c)]
                     && outline.highs[size_t(c)] == expected.highs[size_t(c)],
            qPrintable(QStringLiteral("column %1").arg(c)));
    }
    const Waveform whole = waveformOf(samples.data(), frames, channels, 44100, columns);
    QVERIFY(whole.lows == outline.lows && whole.highs == outline.highs);
}

void TestWaveform::shortHeaderAndEmpty()
{
    // Half of what the header promised: the second half of the columns stays flat.
    const std::vector<float> samples(100, 0.5f);
    WaveformBuilder builder(200, 8000, 10);
    builder.add(samples.data(), 100, 1, 1);
    const Waveform outline = builder.finish();
    QCOMPARE(outline.durationMs(), qint64(25));
    for (int c = 0; c < 10; ++c)
        QCOMPARE(outline.highs[size_t(c)], c < 5 ? 0.5f : 0.0f);
    QVERIFY(waveformOf(samples.data(), 0, 1, 8000, 10).isEmpty());
    QVERIFY(waveformOf(nullptr, 10, 1, 8000, 10).isEmpty());
}

// A four-channel file: the outline shows the first two channels, which the player plays.
void TestWaveform::readsTheFilesChannelsPlayed()
{
    QTemporaryDir dir;
    const qint64 frames = 4800;
    std::vector<double> samples(size_t(frames * 4), 0.0);
    for (qint64 f = 0; f < frames; ++f) {
        samples[size_t(f * 4)] = f < frames / 2 ? 0.25 : 0.0;      // left: first half
        samples[size_t(f * 4 + 1)] = f < frames / 2 ? 0.0 : -0.5;  // right: second half
        samples[size_t(f * 4 + 2)] = 0.9;                           // not played
        samples[size_t(f * 4 + 3)] = -0.9;
    }
    const QString path = dir.filePath(QStringLiteral("čtyři kanály.wav"));
    QVERIFY(writeSamples(path, samples, 48000, 4, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const Waveform outline = WaveformReader::readWaveform(path, 4);
    QCOMPARE(outline.sampleRate, 48000);
    QCOMPARE(outline.durationMs(), qint64(100));
    QCOMPARE(outline.columns(), 4);
    QCOMPARE(outline.highs[0], 0.25f);
    QCOMPARE(outline.lows[0], 0.0f);
    QCOMPARE(outline.lows[3], -0.5f);
    QCOMPARE(outline.highs[3], 0.0f);
}

void TestWaveform::unreadableFilesGiveNothing()
{
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("text.wav")));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a recording") > 0);
    text.close();
    for (const QString &path : {dir.filePath(QStringLiteral("missing.wav")), text.fileName(), dir.path()})
        QVERIFY2(WaveformReader::readWaveform(path, 100).isEmpty(), qPrintable(path));
}

void TestWaveform::onlyTheNewestRequestIsHandedOver()
{
    QTemporaryDir dir;
    TestTone tone;
    tone.seconds = 2.0;
    const QString first = dir.filePath(QStringLiteral("a.wav"));
    const QString second = dir.filePath(QStringLiteral("b.wav"));
    QVERIFY(writeSamples(first, toneSamples(tone), tone.sampleRate, tone.channels, tone.format));
    tone.seconds = 1.0;
    QVERIFY(writeSamples(second, toneSamples(tone), tone.sampleRate, tone.channels, tone.format));

    WaveformReader reader;
    QStringList delivered;
    Waveform last;
    QThread *deliveredOn = nullptr;
    auto ready = [&](const QString &path, const Waveform &outline) {
        delivered << path;
        last = outline;
        deliveredOn = QThread::currentThread();
    };
    reader.requestWaveform(first, 200, ready);
    reader.requestWaveform(second, 200, ready);
    QTRY_COMPARE(delivered.size(), 1);
    QCOMPARE(delivered.first(), second);
    QCOMPARE(last.durationMs(), qint64(1000));
    QCOMPARE(deliveredOn, QThread::currentThread());
    // A cancelled request hands nothing over, however long one waits.
    reader.requestWaveform(first, 200, ready);
    reader.cancelWaveform();
    QTest::qWait(300);
    QCOMPARE(delivered.size(), 1);
}

QTEST_GUILESS_MAIN(TestWaveform)
#include "test_waveform.moc"

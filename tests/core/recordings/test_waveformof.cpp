// The outline of a recording: the extremes of every channel per column, frames shared out evenly,
// and recordings shorter than the outline is wide.

#include "core/recordings/waveform.h"

#include <QtTest>

class TestWaveformOf : public QObject
{
    Q_OBJECT
private slots:
    void outline_data();
    void outline();
};

Q_DECLARE_METATYPE(std::vector<float>)

void TestWaveformOf::outline_data()
{
    QTest::addColumn<std::vector<float>>("samples"); // interleaved
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("columns");
    QTest::addColumn<std::vector<float>>("lows");
    QTest::addColumn<std::vector<float>>("highs");
    // Six stereo frames in three columns of two frames; the right channel holds the extremes of
    // the middle column, so both channels count.
    QTest::newRow("stereo, two frames a column")
        << std::vector<float> { 0.1f, -0.2f, 0.3f, 0.0f, 0.0f, -0.9f, 0.2f, 0.8f, -0.5f, 0.5f, 0.4f, 0.4f } << 2 << 3
        << std::vector<float> { -0.2f, -0.9f, -0.5f } << std::vector<float> { 0.3f, 0.8f, 0.5f };
    // Five frames in two columns: [0, 2) and [2, 5).
    QTest::newRow("frames not dividing evenly")
        << std::vector<float> { 1.0f, -1.0f, 0.25f, 0.5f, -0.75f } << 1 << 2 << std::vector<float> { -1.0f, -0.75f }
        << std::vector<float> { 1.0f, 0.5f };
    // Two frames in four columns: each column shows the frame it falls on.
    QTest::newRow("fewer frames than columns")
        << std::vector<float> { -0.5f, 0.75f } << 1 << 4 << std::vector<float> { -0.5f, -0.5f, 0.75f, 0.75f }
        << std::vector<float> { -0.5f, -0.5f, 0.75f, 0.75f };
    QTest::newRow("no frames") << std::vector<float> {} << 1 << 4 << std::vector<float> {} << std::vector<float> {};
}

void TestWaveformOf::outline()
{
    QFETCH(std::vector<float>, samples);
    QFETCH(int, channels);
    QFETCH(int, columns);
    QFETCH(std::vector<float>, lows);
    QFETCH(std::vector<float>, highs);
    const qint64 frames = qint64(samples.size()) / channels;
    const Waveform outline = waveformOf(samples.data(), frames, channels, 48000, columns);
    QCOMPARE(outline.lows, lows);
    QCOMPARE(outline.highs, highs);
    QCOMPARE(outline.isEmpty(), frames == 0);
    QCOMPARE(outline.frames, frames);
}

QTEST_APPLESS_MAIN(TestWaveformOf)
#include "test_waveformof.moc"

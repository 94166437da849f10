// The cache of decoded recordings: a preload returns before its decoding ends, and a look-up
// waits for the one recording it asks for; what was preloaded is used and not decoded again,
// what changed on disk or left the set is, and missing or damaged files give nothing.

#include "fakeservices.h"
#include "platform/sound/recordingcache.h"
#include "platform/sound/wavdecoder.h"

#include <QtTest>

#include <chrono>

namespace {

// A 16-bit PCM WAV file of `frames` frames at 8 kHz with `channels` channels whose every sample
// is `value`.
QByteArray constantWav(qint64 frames, int channels, qint16 value)
{
    const quint32 dataBytes = quint32(frames * channels * 2);
    QByteArray wav;
    auto u32 = [&wav](quint32 v) {
        for (int b = 0; b < 4; ++b)
            wav.append(char((v >> (8 * b)) & 0xff));
    };
    auto u16 = [&wav](quint16 v) {
        wav.append(char(v & 0xff));
        wav.append(char(v >> 8));
    };
    wav += "RIFF";
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(8000);
    u32(quint32(8000 * channels * 2));
    u16(quint16(channels * 2));
    u16(16);
    wav += "data";
    u32(dataBytes);
    for (qint64 i = 0; i < frames * channels; ++i)
        u16(quint16(value));
    return wav;
}

float firstSample(const std::shared_ptr<const DecodedAudio> &audio)
{
    return audio && !audio->samples.empty() ? audio->samples.front() : -99.0f;
}

} // namespace

class TestRecordingCache : public QObject
{
    Q_OBJECT

private slots:
    // The decodings come back in the order given, one per file that is there; a look-up gets the
    // very recording the preload decoded (whether or not it has finished by then).
    void lookUpGetsThePreloadedRecording()
    {
        TempWorkspace ws;
        ws.write(QStringLiteral("a.wav"), constantWav(8000, 2, 1000));
        ws.write(QStringLiteral("b.wav"), constantWav(4000, 1, -2000));
        RecordingCache cache;
        const auto decodings = cache.preload({ ws.path(QStringLiteral("a.wav")), ws.path(QStringLiteral("chybí.wav")),
            ws.path(QStringLiteral("b.wav")), ws.path(QStringLiteral("a.wav")) });
        QCOMPARE(decodings.size(), size_t(2));
        const auto b = cache.recording(ws.path(QStringLiteral("b.wav")));
        const auto a = cache.recording(ws.path(QStringLiteral("./a.wav")));
        QVERIFY(a && b);
        QCOMPARE(a->channels, 2);
        QCOMPARE(a->frames(), qint64(8000));
        QCOMPARE(b->channels, 1);
        QCOMPARE(firstSample(b), float(-2000) / 32768);
        QVERIFY(decodings[0].get() && decodings[1].get());
        QCOMPARE(decodings[0].get().value(), a);
        QCOMPARE(decodings[1].get().value(), b);
        QVERIFY(!cache.recording(ws.path(QStringLiteral("chybí.wav"))));
    }

    // A preload that finds its recordings cached hands them back ready. One that does not list a
    // recording makes it an extra one (as the tutorial's), of which only the newest are kept:
    // after that many others, a look-up decodes it anew, while the listed one stays.
    void preloadKeepsTheListedAndDropsTheRest()
    {
        TempWorkspace ws;
        ws.write(QStringLiteral("a.wav"), constantWav(800, 2, 100));
        ws.write(QStringLiteral("b.wav"), constantWav(800, 2, 200));
        const QString a = ws.path(QStringLiteral("a.wav"));
        const QString b = ws.path(QStringLiteral("b.wav"));
        RecordingCache cache;
        cache.preload({ a, b });
        const auto firstA = cache.recording(a);
        const auto firstB = cache.recording(b);
        const auto again = cache.preload({ a });
        QCOMPARE(again.size(), size_t(1));
        QVERIFY(again[0].wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCOMPARE(again[0].get().value(), firstA);
        QCOMPARE(cache.recording(b), firstB);
        for (int i = 0; i < RecordingCache::kExtraRecordings; ++i) {
            const QString extra = QStringLiteral("navíc%1.wav").arg(i);
            ws.write(extra, constantWav(80, 1, 50));
            QVERIFY(cache.recording(ws.path(extra)));
        }
        QCOMPARE(cache.recording(a), firstA);
        const auto secondB = cache.recording(b);
        QVERIFY(secondB);
        QVERIFY(secondB != firstB);
        QCOMPARE(firstSample(secondB), firstSample(firstB));
    }

    // A file replaced after its preload, and one that is no WAV recording: the look-up gives the
    // new content, and nothing for the damaged one, however far its decoding had come.
    void changedAndDamagedFiles()
    {
        TempWorkspace ws;
        ws.write(QStringLiteral("měněný.wav"), constantWav(800, 2, 300));
        ws.write(QStringLiteral("poškozený.wav"), "RIFF, and nothing of a recording");
        const QString changed = ws.path(QStringLiteral("měněný.wav"));
        const QString damaged = ws.path(QStringLiteral("poškozený.wav"));
        RecordingCache cache;
        const auto decodings = cache.preload({ changed, damaged });
        QCOMPARE(decodings.size(), size_t(2));
        QVERIFY(!decodings[1].get());
        QVERIFY(!cache.recording(damaged));

        QVERIFY(decodings[0].get());
        QTest::qWait(20); // a new status-change time even on a file system with coarse stamps
        QFile::remove(changed);
        ws.write(QStringLiteral("měněný.wav"), constantWav(800, 2, 600));
        QCOMPARE(firstSample(cache.recording(changed)), float(600) / 32768);
    }

    // A cache closed while its preload still decodes waits for that and ends cleanly; so does one
    // whose preloads follow each other faster than they decode.
    void closedWhileDecoding()
    {
        TempWorkspace ws;
        QStringList paths;
        for (int i = 0; i < 12; ++i) {
            const QString name = QStringLiteral("dlouhý%1.wav").arg(i);
            ws.write(name, constantWav(8000 * 20, 2, qint16(i)));
            paths << ws.path(name);
        }
        {
            RecordingCache cache;
            cache.preload(paths);
        }
        RecordingCache cache;
        cache.preload(paths.mid(0, 6));
        cache.preload(paths.mid(6));
        QCOMPARE(firstSample(cache.recording(paths.last())), float(11) / 32768);
    }
};

QTEST_GUILESS_MAIN(TestRecordingCache)
#include "test_recordingcache.moc"

// The mixer rendered into memory: the fade's envelope, the frame where a replacing sound starts,
// a change of format and the end of a sound, for any split of the output into blocks.

#include "platform/sound/soundmixer.h"
#include "platform/sound/wavdecoder.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A recording whose every sample tells where it came from: sample c of frame i is
// base + (i + 1) / 2^20 on channel 0 and the negative of that on channel 1.
std::shared_ptr<const DecodedAudio> marked(double base, qint64 frames, int rate, int channels)
{
    auto audio = std::make_shared<DecodedAudio>();
    audio->sampleRate = rate;
    audio->channels = audio->fileChannels = channels;
    audio->samples.resize(size_t(frames * channels));
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            audio->samples[size_t(i * channels + c)] = float((c == 0 ? 1 : -1) * (base + double(i + 1) / (1 << 20)));
    return audio;
}

float sampleOf(const DecodedAudio &audio, qint64 frame, int channel)
{
    return audio.samples[size_t(frame * audio.channels + channel)];
}

// Renders `frames` frames in blocks of `block` frames (the last one shorter) in one format.
std::vector<float> renderAll(SoundMixer &mixer, qint64 frames, qint64 block)
{
    const int channels = mixer.format().channels;
    std::vector<float> out(size_t(frames * channels), 99.0f);
    for (qint64 done = 0; done < frames;) {
        const qint64 n = std::min(block, frames - done);
        const qint64 got = mixer.render(out.data() + done * channels, n);
        if (got != n)
            qFatal("the format changed while rendering");
        done += n;
    }
    return out;
}

} // namespace

class TestSoundMixer : public QObject
{
    Q_OBJECT
private slots:
    void replacesAfterFade_data();
    void replacesAfterFade();
    void replacementDuringFadeWaitsForIt();
    void changesFormatAfterFade();
    void endsAndStops();
};

void TestSoundMixer::replacesAfterFade_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<qint64>("block");     // frames per render call
    QTest::addColumn<qint64>("playedFirst"); // frames of the old sound before the replacing call
    QTest::addColumn<qint64>("fadeFrames");

    QTest::newRow("48 kHz stereo, quantum blocks") << 48000 << 2 << qint64(128) << qint64(1000) << qint64(240);
    QTest::newRow("44,1 kHz mono, one frame per call") << 44100 << 1 << qint64(1) << qint64(37) << qint64(221);
    QTest::newRow("96 kHz stereo, odd blocks") << 96000 << 2 << qint64(97) << qint64(5000) << qint64(480);
    QTest::newRow("8 kHz mono, one block for all") << 8000 << 1 << qint64(100000) << qint64(3) << qint64(40);
}

void TestSoundMixer::replacesAfterFade()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(qint64, block);
    QFETCH(qint64, playedFirst);
    QFETCH(qint64, fadeFrames);

    const auto oldSound = marked(0.5, rate, rate, channels);
    const auto newSound = marked(0.25, rate / 2, rate, channels);
    SoundMixer mixer;
    mixer.play(oldSound);
    QCOMPARE(mixer.format(), (SoundFormat{rate, channels}));
    QCOMPARE(mixer.fadeFrames(), fadeFrames);

    const std::vector<float> before = renderAll(mixer, playedFirst, block);
    for (qint64 i = 0; i < playedFirst; ++i)
        QCOMPARE(before[size_t(i * channels)], sampleOf(*oldSound, i, 0));

    mixer.play(newSound);
    QVERIFY(mixer.isFading());
    const qint64 after = fadeFrames + 300;
    const std::vector<float> out = renderAll(mixer, after, block);

    // The fade: the old sound goes on from where it was, times a raised cosine that falls from just
    // below 1 to exactly 0, monotonically, through 1/2 at its middle.
    float lastGain = 1.0f;
    for (qint64 i = 0; i < fadeFrames; ++i) {
        const float gain = out[size_t(i * channels)] / sampleOf(*oldSound, playedFirst + i, 0);
        QVERIFY2(gain < lastGain || (i == fadeFrames - 1 && gain == 0.0f),
                 qPrintable(QStringLiteral("frame %1: gain %2 after %3").arg(i).arg(gain).arg(lastGain)));
        QVERIFY(std::abs(gain - SoundMixer::fadeGain(i, fadeFrames)) < 1e-6f);
        for (int c = 1; c < channels; ++c)
            QCOMPARE(out[size_t(i * channels + c)], -out[size_t(i * channels)]);
        lastGain = gain;
    }
    QVERIFY(SoundMixer::fadeGain(0, fadeFrames) > 0.99f);
    QCOMPARE(SoundMixer::fadeGain(fadeFrames - 1, fadeFrames), 0.0f);
    QVERIFY(std::abs(SoundMixer::fadeGain(fadeFrames / 2 - 1, fadeFrames) - 0.5f) < 0.02f);
    // The new sound follows the fade's last frame with its own first sample, unaltered: no
    // cross-fade, no gap.
    for (qint64 i = fadeFrames; i < after; ++i)
        for (int c = 0; c < channels; ++c)
            QCOMPARE(out[size_t(i * channels + c)], sampleOf(*newSound, i - fadeFrames, c));
}

void TestSoundMixer::replacementDuringFadeWaitsForIt()
{
    // Clicks faster than the fade: the fade runs on unbroken, the sound clicked last follows it,
    // and the one clicked in between is never heard.
    const int rate = 48000;
    const qint64 fade = SoundMixer::fadeFramesAt(rate);
    const auto a = marked(0.5, rate, rate, 1);
    const auto b = marked(0.3, rate, rate, 1);
    const auto c = marked(0.1, rate, rate, 1);
    SoundMixer mixer;
    mixer.play(a);
    renderAll(mixer, 64, 64);
    mixer.play(b);
    std::vector<float> out = renderAll(mixer, 100, 64);
    mixer.play(c);
    const std::vector<float> rest = renderAll(mixer, fade, 64);
    out.insert(out.end(), rest.begin(), rest.end());
    for (qint64 i = 0; i < fade; ++i)
        QCOMPARE(out[size_t(i)], SoundMixer::fadeGain(i, fade) * sampleOf(*a, 64 + i, 0));
    for (qint64 i = fade; i < fade + 100; ++i)
        QCOMPARE(out[size_t(i)], sampleOf(*c, i - fade, 0));

    // A sound still in its lead-in silence is replaced without a fade: nothing of it was heard.
    SoundMixer delayed;
    delayed.play(a, 50);
    renderAll(delayed, 20, 64);
    delayed.play(b);
    QVERIFY(!delayed.isFading());
    const std::vector<float> direct = renderAll(delayed, 10, 64);
    QCOMPARE(direct[0], sampleOf(*b, 0, 0));
}

void TestSoundMixer::changesFormatAfterFade()
{
    // A replacement in another rate or channel count: render() stops right after the fade, the
    // format changes, and the new sound starts in it from its first sample.
    struct Case
    {
        SoundFormat from, to;
    };
    for (const Case &test : {Case{{48000, 2}, {44100, 1}}, Case{{44100, 1}, {44100, 2}}, Case{{44100, 2}, {96000, 2}}}) {
        const auto a = marked(0.5, test.from.sampleRate, test.from.sampleRate, test.from.channels);
        const auto b = marked(0.25, test.to.sampleRate, test.to.sampleRate, test.to.channels);
        SoundMixer mixer;
        mixer.play(a);
        renderAll(mixer, 500, 500);
        mixer.play(b);
        const qint64 fade = SoundMixer::fadeFramesAt(test.from.sampleRate);
        std::vector<float> out(size_t(4096 * 2), 99.0f);
        QCOMPARE(mixer.render(out.data(), 4096), fade);
        QCOMPARE(out[size_t((fade - 1) * test.from.channels)], 0.0f);
        QCOMPARE(out[size_t(fade * test.from.channels)], 99.0f); // untouched past the boundary
        QCOMPARE(mixer.format(), test.to);
        QCOMPARE(mixer.render(out.data(), 4096), qint64(4096));
        for (int c = 0; c < test.to.channels; ++c)
            QCOMPARE(out[size_t(c)], sampleOf(*b, 0, c));
        QCOMPARE(out[size_t(4095 * test.to.channels)], sampleOf(*b, 4095, 0));
    }

    // With nothing playing, a sound in another format takes its format at once.
    SoundMixer idle(SoundFormat{48000, 2});
    idle.play(marked(0.5, 100, 22050, 1));
    QCOMPARE(idle.format(), (SoundFormat{22050, 1}));
}

void TestSoundMixer::endsAndStops()
{
    const int rate = 44100;
    const qint64 fade = SoundMixer::fadeFramesAt(rate);
    const auto a = marked(0.5, 1000, rate, 2);
    const auto b = marked(0.25, 1000, rate, 2);

    // A sound played to its end is followed by exact silence, and the mixer has nothing left.
    SoundMixer mixer;
    mixer.play(a);
    std::vector<float> out = renderAll(mixer, 1500, 333);
    QCOMPARE(out[size_t(999 * 2 + 1)], sampleOf(*a, 999, 1));
    for (qint64 i = 1000 * 2; i < 1500 * 2; ++i)
        QCOMPARE(out[size_t(i)], 0.0f);
    QVERIFY(!mixer.isActive());
    QCOMPARE(mixer.takeFinished()[0], a);

    // Replaced less than a fade before its end: the fade ends with the sound, and the new one
    // follows the old one's last frame.
    mixer.play(a);
    renderAll(mixer, 1000 - fade / 2, 128);
    mixer.play(b);
    out = renderAll(mixer, fade, 128);
    QCOMPARE(out[size_t((fade / 2 - 1) * 2)], SoundMixer::fadeGain(fade / 2 - 1, fade) * sampleOf(*a, 999, 0));
    QCOMPARE(out[size_t((fade - fade / 2) * 2)], sampleOf(*b, 0, 0));

    // stop() and a recording without samples fade the sound out and leave silence.
    for (const auto &silencer : {std::shared_ptr<const DecodedAudio>(), marked(0.1, 0, rate, 2)}) {
        SoundMixer stopped;
        stopped.play(a);
        renderAll(stopped, 10, 10);
        stopped.play(silencer);
        out = renderAll(stopped, fade + 50, 7);
        QVERIFY(out[0] > 0.49f);
        for (qint64 i = fade * 2 - 2; i < (fade + 50) * 2; ++i)
            QCOMPARE(out[size_t(i)], 0.0f);
        QVERIFY(!stopped.isActive());
    }
}

QTEST_APPLESS_MAIN(TestSoundMixer)
#include "test_soundmixer.moc"

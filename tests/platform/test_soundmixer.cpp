// The mixer rendered into memory: the fade's envelope, the frame where a replacing sound starts,
// a change of format and the end of a sound, for any split of the output into blocks; the frame
// where a sound started at the same moment continues, a segment's ramps and a loop's join.

#include "platform/sound/soundmixer.h"
#include "platform/sound/wavdecoder.h"

#include <QtTest>

#include <cmath>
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

// Renders `frames` frames in blocks of `block` frames, going on in the new format when it changes
// (the frames of each format appended as they come).
std::vector<float> renderAcross(SoundMixer &mixer, qint64 frames, qint64 block)
{
    std::vector<float> out;
    std::vector<float> chunk;
    for (qint64 done = 0; done < frames;) {
        const qint64 n = std::min(block, frames - done);
        chunk.assign(size_t(n * mixer.format().channels), 99.0f);
        const int channels = mixer.format().channels;
        const qint64 got = mixer.render(chunk.data(), n);
        out.insert(out.end(), chunk.begin(), chunk.begin() + got * channels);
        done += got;
    }
    return out;
}

// The frame of a marked() recording with `base` that `value` (channel 0, unaltered) comes from.
qint64 frameOf(float value, double base) { return std::llround((double(value) - base) * (1 << 20)) - 1; }

// A mono sine at `hz` whose phase at frame 0 is `phase`.
std::shared_ptr<const DecodedAudio> sine(double hz, double phase, qint64 frames, int rate, float amplitude = 0.5f)
{
    auto audio = std::make_shared<DecodedAudio>();
    audio->sampleRate = rate;
    audio->channels = audio->fileChannels = 1;
    audio->samples.resize(size_t(frames));
    for (qint64 i = 0; i < frames; ++i)
        audio->samples[size_t(i)] = amplitude * float(std::sin(2.0 * 3.14159265358979323846 * hz * double(i) / rate + phase));
    return audio;
}

// The gain of frame i of a segment (or a loop's turn) of `length` frames with ramps of `ramp`
// frames: a fade-out before its end, and a fade-in at its start when `fadesIn`.
float segmentGain(qint64 i, qint64 length, qint64 ramp, bool fadesIn)
{
    float gain = 1.0f;
    if (fadesIn && i < ramp)
        gain *= SoundMixer::fadeInGain(i, ramp);
    if (i >= length - ramp)
        gain *= SoundMixer::fadeGain(i - (length - ramp), ramp);
    return gain;
}

Playback segment(qint64 fromMs, qint64 toMs, bool loop = false, Playback::Start start = Playback::Start::SegmentStart)
{
    Playback playback;
    playback.start = start;
    playback.segmentStartMs = fromMs;
    playback.segmentEndMs = toMs;
    playback.loop = loop;
    return playback;
}

} // namespace

Q_DECLARE_METATYPE(Playback)

class TestSoundMixer : public QObject
{
    Q_OBJECT
private slots:
    void replacesAfterFade_data();
    void replacesAfterFade();
    void replacementDuringFadeWaitsForIt();
    void changesFormatAfterFade();
    void endsAndStops();
    void continuesAtSameMoment_data();
    void continuesAtSameMoment();
    void playsSegmentAndStops_data();
    void playsSegmentAndStops();
    void loopJoinsWithRamps_data();
    void loopJoinsWithRamps();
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

void TestSoundMixer::continuesAtSameMoment_data()
{
    QTest::addColumn<int>("oldRate");
    QTest::addColumn<qint64>("oldFrames");
    QTest::addColumn<Playback>("oldPlayback");
    QTest::addColumn<qint64>("playedFirst"); // frame of the old recording reached at the switch; -1: silence
    QTest::addColumn<bool>("duringFade");    // another sound was asked for 100 frames before the switch
    QTest::addColumn<int>("newRate");
    QTest::addColumn<qint64>("newFrames");
    QTest::addColumn<Playback>("newPlayback"); // always a same-moment start
    QTest::addColumn<qint64>("expectedStart");  // first frame of the new recording heard

    const auto same = Playback::Start::SameMoment;
    const Playback whole;
    Playback sameWhole;
    sameWhole.start = same;
    // 48 kHz: a fade is 240 frames; 44,1 kHz: 221.
    QTest::newRow("same rate: where the old one is at the end of its fade")
        << 48000 << qint64(48000) << whole << qint64(1000) << false << 48000 << qint64(48000) << sameWhole << qint64(1240);
    QTest::newRow("other rate: the same time, in the new rate's frames")
        << 48000 << qint64(48000) << whole << qint64(1000) << false << 44100 << qint64(44100) << sameWhole
        << qint64(1139); // 1240 / 48000 s × 44100 = 1139,25
    QTest::newRow("slower to faster rate")
        << 22050 << qint64(22050) << whole << qint64(5000) << false << 96000 << qint64(96000) << sameWhole
        << qint64(22248); // (5000 + 110) / 22050 s × 96000 = 22247,6
    QTest::newRow("past the end of a shorter recording: from its first frame")
        << 48000 << qint64(96000) << whole << qint64(30000) << false << 48000 << qint64(20000) << sameWhole << qint64(0);
    QTest::newRow("outside the segment: from the segment's start")
        << 48000 << qint64(48000) << whole << qint64(1000) << false << 48000 << qint64(48000)
        << segment(100, 200, false, same) << qint64(4800);
    QTest::newRow("inside the segment")
        << 48000 << qint64(48000) << whole << qint64(6000) << false << 48000 << qint64(48000)
        << segment(100, 200, true, same) << qint64(6240);
    QTest::newRow("from silence: from the segment's start")
        << 48000 << qint64(0) << whole << qint64(-1) << false << 48000 << qint64(48000) << segment(100, 200, true, same)
        << qint64(4800);
    QTest::newRow("during a fade: where the fading sound is at its end")
        << 48000 << qint64(48000) << whole << qint64(1000) << true << 48000 << qint64(48000) << sameWhole
        << qint64(1240);
    QTest::newRow("old sound looping: its position after the turn")
        << 48000 << qint64(48000) << segment(100, 200, true) << qint64(4800 + 4700) << false << 48000 << qint64(48000)
        << sameWhole << qint64(4800 + 140); // 4800 + 4700 + 240 wraps 140 frames into the next turn
    QTest::newRow("old sound ends within the fade: where it ended")
        << 48000 << qint64(2000) << whole << qint64(1900) << false << 48000 << qint64(48000) << sameWhole << qint64(2000);
}

void TestSoundMixer::continuesAtSameMoment()
{
    QFETCH(int, oldRate);
    QFETCH(qint64, oldFrames);
    QFETCH(Playback, oldPlayback);
    QFETCH(qint64, playedFirst);
    QFETCH(bool, duringFade);
    QFETCH(int, newRate);
    QFETCH(qint64, newFrames);
    QFETCH(Playback, newPlayback);
    QFETCH(qint64, expectedStart);

    const double newBase = 0.25;
    const auto oldSound = marked(0.5, oldFrames, oldRate, 2);
    const auto between = marked(0.125, oldFrames, oldRate, 2);
    const auto newSound = marked(newBase, newFrames, newRate, 2);
    SoundMixer mixer(SoundFormat{oldRate, 2});
    qint64 fadeLeft = 0; // frames of the old sound still to come, in the old rate
    if (playedFirst >= 0) {
        mixer.play(oldSound, 0, oldPlayback);
        // playedFirst is the frame of the recording reached: a sound kept to a segment starts at
        // the segment's start.
        renderAll(mixer, playedFirst - oldPlayback.segmentStartMs * oldRate / 1000, 128);
        fadeLeft = std::min(SoundMixer::fadeFramesAt(oldRate), oldFrames - playedFirst);
        if (duringFade) {
            mixer.play(between);
            renderAll(mixer, 100, 128);
            fadeLeft -= 100;
        }
    }
    mixer.play(newSound, 0, newPlayback);

    const std::vector<float> fade = renderAll(mixer, fadeLeft, 64);
    if (fadeLeft == SoundMixer::fadeFramesAt(oldRate))
        QCOMPARE(fade[size_t((fadeLeft - 1) * 2)], 0.0f);
    QCOMPARE(mixer.format(), (playedFirst >= 0 && oldRate != newRate ? SoundFormat{oldRate, 2} : SoundFormat{newRate, 2}));
    const qint64 fadeIn = SoundMixer::fadeFramesAt(newRate);
    const std::vector<float> out = renderAcross(mixer, 2 * fadeIn, 64);
    QCOMPARE(mixer.format(), (SoundFormat{newRate, 2}));
    // After the fade-in the recording is unaltered: its samples tell the frame.
    const qint64 heardFrom = frameOf(out[size_t(2 * fadeIn * 2 - 2)], newBase) - (2 * fadeIn - 1);
    QCOMPARE(heardFrom, expectedStart);
    for (qint64 i = 0; i < 2 * fadeIn; ++i) {
        const float gain = expectedStart == 0 ? 1.0f : i < fadeIn ? SoundMixer::fadeInGain(i, fadeIn) : 1.0f;
        for (int c = 0; c < 2; ++c)
            QCOMPARE(out[size_t(i * 2 + c)], gain * sampleOf(*newSound, expectedStart + i, c));
    }
    if (expectedStart != 0) {
        QCOMPARE(out[0], 0.0f); // the fade-in starts from silence
        QVERIFY(SoundMixer::fadeInGain(fadeIn - 1, fadeIn) > 0.99f);
    }
}

void TestSoundMixer::playsSegmentAndStops_data()
{
    QTest::addColumn<Playback>("playback");
    QTest::addColumn<qint64>("frames"); // of the recording, at 44,1 kHz
    QTest::addColumn<qint64>("first");  // first frame heard
    QTest::addColumn<qint64>("end");    // one past the last
    QTest::addColumn<bool>("ramped");   // fades out before the end (and in after a first frame that is not 0)

    QTest::newRow("inside the recording") << segment(100, 600) << qint64(44100) << qint64(4410) << qint64(26460) << true;
    QTest::newRow("from the first frame: unaltered start") << segment(0, 500) << qint64(44100) << qint64(0)
                                                           << qint64(22050) << true;
    QTest::newRow("reaching past the end: ends there") << segment(400, 5000) << qint64(44100) << qint64(17640)
                                                       << qint64(44100) << true;
    QTest::newRow("shorter than two ramps: they share it") << segment(100, 105) << qint64(44100) << qint64(4410)
                                                           << qint64(4631) << true;
    QTest::newRow("wholly past the end: the recording whole") << segment(2000, 3000) << qint64(44100) << qint64(0)
                                                              << qint64(44100) << false;
    QTest::newRow("no segment: as before") << Playback{} << qint64(44100) << qint64(0) << qint64(44100) << false;
}

void TestSoundMixer::playsSegmentAndStops()
{
    QFETCH(Playback, playback);
    QFETCH(qint64, frames);
    QFETCH(qint64, first);
    QFETCH(qint64, end);
    QFETCH(bool, ramped);

    const int rate = 44100;
    const auto sound = marked(0.5, frames, rate, 1);
    SoundMixer mixer;
    mixer.play(sound, 0, playback);
    const qint64 length = end - first;
    const std::vector<float> out = renderAll(mixer, length + 500, 100);
    const qint64 ramp = ramped ? std::min(SoundMixer::fadeFramesAt(rate), length / 2) : 0;
    for (qint64 i = 0; i < length; ++i)
        QCOMPARE(out[size_t(i)], segmentGain(i, length, ramp, first != 0) * sampleOf(*sound, first + i, 0));
    if (ramped)
        QCOMPARE(out[size_t(length - 1)], 0.0f);
    for (qint64 i = length; i < length + 500; ++i)
        QCOMPARE(out[size_t(i)], 0.0f);
    QVERIFY(!mixer.isActive());
}

void TestSoundMixer::loopJoinsWithRamps_data()
{
    QTest::addColumn<Playback>("playback");
    QTest::addColumn<qint64>("frames"); // of the recording, at 48 kHz
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");

    // A 700 Hz sine (68,6 frames a period) whose segment starts and ends away from a zero crossing,
    // at different phases.
    QTest::newRow("segment") << segment(10, 521, true) << qint64(48000) << qint64(480) << qint64(25008);
    Playback whole;
    whole.loop = true;
    QTest::newRow("whole recording") << whole << qint64(4813) << qint64(0) << qint64(4813);
    QTest::newRow("segment shorter than two ramps") << segment(10, 18, true) << qint64(48000) << qint64(480)
                                                    << qint64(864);
}

void TestSoundMixer::loopJoinsWithRamps()
{
    QFETCH(Playback, playback);
    QFETCH(qint64, frames);
    QFETCH(qint64, begin);
    QFETCH(qint64, end);

    const int rate = 48000;
    const auto sound = sine(700.0, 0.7, frames, rate);
    SoundMixer mixer;
    mixer.play(sound, 0, playback);
    const qint64 length = end - begin;
    const qint64 turns = 3;
    const std::vector<float> out = renderAll(mixer, turns * length, 97);
    QVERIFY(mixer.isActive());

    // Every turn is the segment with a fade-in (not on the first turn from frame 0) and a fade-out.
    const qint64 ramp = std::min(SoundMixer::fadeFramesAt(rate), length / 2);
    for (qint64 turn = 0; turn < turns; ++turn)
        for (qint64 i = 0; i < length; ++i)
            QCOMPARE(out[size_t(turn * length + i)],
                     segmentGain(i, length, ramp, turn > 0 || begin != 0) * sampleOf(*sound, begin + i, 0));
    // No step anywhere, the joins included, is larger than the sine's own largest step (the
    // ramps add a little to it); an unramped join would step from the end's value to the start's.
    float sineStep = 0.0f;
    for (qint64 i = 1; i < frames; ++i)
        sineStep = std::max(sineStep, std::abs(sampleOf(*sound, i, 0) - sampleOf(*sound, i - 1, 0)));
    const float joinJump = std::abs(sampleOf(*sound, end - 1, 0) - sampleOf(*sound, begin, 0));
    QVERIFY2(joinJump > 2 * sineStep, "the fixture must join at a point where a cut would step");
    for (size_t i = 1; i < out.size(); ++i)
        QVERIFY2(std::abs(out[i] - out[i - 1]) <= sineStep * 1.1f,
                 qPrintable(QStringLiteral("step of %1 at frame %2 (the sine steps %3 at most)")
                                .arg(std::abs(out[i] - out[i - 1]))
                                .arg(i)
                                .arg(sineStep)));

    // Replaced, the loop fades out from where it stands and the next sound follows.
    mixer.play(nullptr);
    renderAll(mixer, SoundMixer::fadeFramesAt(rate), 64);
    QVERIFY(!mixer.isActive());
}

QTEST_APPLESS_MAIN(TestSoundMixer)
#include "test_soundmixer.moc"

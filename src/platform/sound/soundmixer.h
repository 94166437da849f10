#pragma once
// The device-free mixer behind every sound output: it renders the sound playing, the fade-out of
// a sound being replaced and the start of its replacement into any buffer, sample-exact. It has no
// thread and no device, so that the switching is tested by rendering into memory; the outputs call
// it from wherever their server wants audio (a real-time callback, a feeder thread).
//
// A sound marked `loops` starts again from its first frame at its end until it is replaced.
//
// A sound may also be played as a Playback says (sound.h): from a chosen frame with a fade-in, kept
// to a segment that it fades out at the end of, or looped with a fade-out at the end and a fade-in
// at the start of every turn. A sound started at the same moment takes its first frame from the
// sound it replaces, as that sound stands at the frame where the new one starts, so that the
// continuation is sample-exact whatever the caller's timing.
//
// Replacing never cross-fades: the old sound fades out over fadeMs with a raised-cosine gain, from
// the next frame rendered, and the new one starts after the fade's last frame, from its first
// sample, unaltered (a Playback may ask for another first frame, which then fades in). A replacement that arrives during a fade lets that fade run on and takes the
// place of the sound waiting behind it.
//
// Not thread-safe. Copyable (the recordings are shared, never copied), so that an output can go
// back to an earlier state and render the same frames again with another future.

#include "platform/sound/sound.h"

#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>

struct DecodedAudio;

struct SoundFormat
{
    int sampleRate = 0;
    int channels = 0;

    bool isValid() const { return sampleRate > 0 && channels > 0; }
    bool operator==(const SoundFormat &other) const
    {
        return sampleRate == other.sampleRate && channels == other.channels;
    }
    bool operator!=(const SoundFormat &other) const { return !(*this == other); }
};

// A time position in a recording: a frame at a sample rate.
struct SoundMoment
{
    qint64 frame = 0;
    int sampleRate = 0;
};

// The format in which `audio` is played: its own rate and channel count.
SoundFormat formatOf(const DecodedAudio &audio);

class SoundMixer
{
public:
    // Length of the fade-out of a replaced sound.
    static constexpr int fadeMs = 5;

    explicit SoundMixer(SoundFormat format = {}) : m_format(format) {}

    // The format of the frames render() produces next.
    SoundFormat format() const { return m_format; }

    // Replaces the sound: see the class comment. `audio` null or without frames: the sound playing
    // fades out and nothing follows. `delayFrames` frames of silence (in the new sound's rate) come
    // between the end of the fade, or the next frame when nothing sounds, and the first sample.
    // When nothing sounds, a sound in another format changes format() at once.
    void play(std::shared_ptr<const DecodedAudio> audio, qint64 delayFrames = 0)
    {
        play(std::move(audio), delayFrames, Playback{});
    }
    // The same, as `playback` says. A same-moment start takes its frame from the sound playing here
    // (see momentOfReplacement()); when nothing sounds here, from `elsewhere`, the moment the caller
    // took from a sound that is being replaced on another stream; without either, from the segment's
    // start. A start after the recording's first frame fades in over fadeMs (over a segment's
    // shorter ramp).
    void play(std::shared_ptr<const DecodedAudio> audio, qint64 delayFrames, const Playback &playback,
              std::optional<SoundMoment> elsewhere = std::nullopt);
    // The sound playing fades out; nothing follows.
    void stop() { play(nullptr); }

    // Writes `frames` interleaved frames in format() to `out` (overwriting it; silence where
    // nothing sounds). Returns the frames written: fewer than asked only when the next sound has
    // another format, right after the fade of the one before; format() is then the new one, the
    // rest of `out` is untouched, and the caller goes on in the new format.
    qint64 render(float *out, qint64 frames);

    // Something is left to render: a sound, its fade, a delay or a sound waiting behind a fade.
    bool isActive() const { return bool(m_current.audio) || bool(m_next.audio); }
    // The sound playing is fading out.
    bool isFading() const { return m_current.audio && m_current.fadeAt >= 0; }
    // Frames a fade takes in format().
    qint64 fadeFrames() const { return fadeFramesAt(m_format.sampleRate); }
    static qint64 fadeFramesAt(int sampleRate);
    // The gain of frame `index` (0 … frames − 1) of a fade of `frames` frames: a raised cosine from
    // just below 1 down to exactly 0 at the last frame.
    static float fadeGain(qint64 index, qint64 frames);
    // The gain of frame `index` of a fade-in of `frames` frames: fadeGain mirrored, from exactly 0
    // at the first frame up to just below 1 at the last.
    static float fadeInGain(qint64 index, qint64 frames) { return fadeGain(frames - 1 - index, frames); }

    // Where in its recording the sound playing stands at the frame where a sound given to play()
    // now would start (after the fade-out that play() begins, or the one already running; at the
    // end of a sound that ends first). A sound not heard yet (still in its delay) stands at its
    // first frame. Nullopt when nothing sounds.
    std::optional<SoundMoment> momentOfReplacement() const;

    // Recordings the mixer has let go of since the last call: a real-time caller takes them here
    // and frees them on another thread. At most four are held; beyond that they are freed in place.
    std::array<std::shared_ptr<const DecodedAudio>, 4> takeFinished();

private:
    struct Voice
    {
        std::shared_ptr<const DecodedAudio> audio;
        qint64 pos = 0;       // next frame to play
        qint64 delay = 0;     // frames of silence before the first frame played
        qint64 fadeAt = -1;   // frame of the fade-out reached; -1 while at full level
        qint64 fadeFrames = 0;
        bool heard = false;   // some frame of it has been rendered
        // What a Playback asks for. `end` is where the sound stops (or turns, looping); a ramped
        // sound fades out over the `ramp` frames before it.
        qint64 begin = 0;
        qint64 end = 0;
        bool ramped = false;
        bool loop = false;
        qint64 ramp = 0;
        qint64 fadeInFrom = -1; // first frame of the fade-in running; -1 without one
        qint64 fadeInFrames = 0;
    };
    // Sets `voice` (with its recording) up as `playback` says, starting at `moment` when it asks
    // for the same moment and the moment lies within the segment.
    static void place(Voice &voice, const Playback &playback, std::optional<SoundMoment> moment);
    // Renders n frames of `voice` from its position with every gain applied.
    void renderRamped(Voice &voice, float *to, qint64 n) const;
    void finish(Voice &voice);

    SoundFormat m_format;
    Voice m_current; // the sound sounding (or in its delay), perhaps fading out
    Voice m_next;    // the sound that starts when m_current's fade has ended
    std::array<std::shared_ptr<const DecodedAudio>, 4> m_finished;
};

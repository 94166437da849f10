#pragma once
// The device-free mixer behind every sound output: it renders the sound playing, the fade-out of
// a sound being replaced and the start of its replacement into any buffer, sample-exact. It has no
// thread and no device, so that the switching is tested by rendering into memory; the outputs call
// it from wherever their server wants audio (a real-time callback, a feeder thread).
//
// A sound marked `loops` starts again from its first frame at its end until it is replaced.
//
// Replacing never cross-fades: the old sound fades out over fadeMs with a raised-cosine gain, from
// the next frame rendered, and the new one starts after the fade's last frame, from its first
// sample, unaltered. A replacement that arrives during a fade lets that fade run on and takes the
// place of the sound waiting behind it.
//
// Not thread-safe. Copyable (the recordings are shared, never copied), so that an output can go
// back to an earlier state and render the same frames again with another future.

#include <QtGlobal>

#include <array>
#include <memory>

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
    void play(std::shared_ptr<const DecodedAudio> audio, qint64 delayFrames = 0);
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

    // Recordings the mixer has let go of since the last call: a real-time caller takes them here
    // and frees them on another thread. At most four are held; beyond that they are freed in place.
    std::array<std::shared_ptr<const DecodedAudio>, 4> takeFinished();

private:
    struct Voice
    {
        std::shared_ptr<const DecodedAudio> audio;
        qint64 pos = 0;       // next frame to play
        qint64 delay = 0;     // frames of silence before pos 0
        qint64 fadeAt = -1;   // frame of the fade-out reached; -1 while at full level
        qint64 fadeFrames = 0;
    };
    void finish(Voice &voice);

    SoundFormat m_format;
    Voice m_current; // the sound sounding (or in its delay), perhaps fading out
    Voice m_next;    // the sound that starts when m_current's fade has ended
    std::array<std::shared_ptr<const DecodedAudio>, 4> m_finished;
};

#include "platform/sound/soundmixer.h"

#include "platform/sound/wavdecoder.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

SoundFormat formatOf(const DecodedAudio &audio) { return SoundFormat{audio.sampleRate, audio.channels}; }

qint64 SoundMixer::fadeFramesAt(int sampleRate)
{
    // Rounded to the nearest frame: 44100 Hz gives 221 and 48000 Hz gives 240. The minimum of 1
    // keeps fadeGain from dividing by zero.
    return std::max<qint64>(1, (qint64(sampleRate) * fadeMs + 500) / 1000);
}

float SoundMixer::fadeGain(qint64 index, qint64 frames)
{
    // With 4 frames the gains are about 0.85, 0.5, 0.15 and 0.
    return float(0.5 * (1.0 + std::cos(kPi * double(index + 1) / double(frames))));
}

void SoundMixer::finish(Voice &voice)
{
    if (voice.audio) {
        auto slot = std::find(m_finished.begin(), m_finished.end(), nullptr);
        if (slot != m_finished.end())
            *slot = std::move(voice.audio);
    }
    voice = Voice{};
}

std::array<std::shared_ptr<const DecodedAudio>, 4> SoundMixer::takeFinished()
{
    std::array<std::shared_ptr<const DecodedAudio>, 4> taken;
    // Swapping only moves pointers, so nothing is freed until the caller lets go of the result.
    taken.swap(m_finished);
    return taken;
}

namespace {

qint64 framesForMs(qint64 ms, int sampleRate) { return (ms * sampleRate + 500) / 1000; }

} // namespace

void SoundMixer::place(Voice &voice, const Playback &playback, std::optional<SoundMoment> moment)
{
    const DecodedAudio &audio = *voice.audio;
    const qint64 frames = audio.frames();
    voice.begin = 0;
    voice.end = frames;
    if (playback.hasSegment()) {
        const qint64 begin = std::clamp<qint64>(framesForMs(playback.segmentStartMs, audio.sampleRate), 0, frames);
        const qint64 end = std::clamp<qint64>(framesForMs(playback.segmentEndMs, audio.sampleRate), 0, frames);
        // A segment that lies wholly past the end of this (shorter) recording does not apply to
        // it: the recording is played whole, so that it is heard at all.
        if (begin < end) {
            voice.begin = begin;
            voice.end = end;
            voice.ramped = true;
        }
    }
    if (playback.loop)
        voice.loop = voice.ramped = true;
    // A segment too short for two whole ramps shares its length between them.
    voice.ramp = voice.ramped ? std::min(fadeFramesAt(audio.sampleRate), (voice.end - voice.begin) / 2) : 0;

    qint64 start = voice.begin;
    if (playback.start == Playback::Start::SameMoment && moment && moment->sampleRate > 0) {
        // The same time position at this recording's rate (the nearest frame).
        const qint64 frame = (moment->frame * audio.sampleRate + moment->sampleRate / 2) / moment->sampleRate;
        if (frame >= voice.begin && frame < voice.end)
            start = frame;
    }
    voice.pos = start;
    if (start != 0) {
        voice.fadeInFrom = start;
        voice.fadeInFrames = voice.ramped ? voice.ramp : fadeFramesAt(audio.sampleRate);
    }
}

std::optional<SoundMoment> SoundMixer::momentOfReplacement() const
{
    const Voice &voice = m_current;
    if (!voice.audio)
        return std::nullopt;
    const int rate = voice.audio->sampleRate;
    if (!voice.heard && voice.fadeAt < 0)
        return SoundMoment{voice.pos, rate};
    const qint64 fadeLeft = voice.fadeAt >= 0 ? voice.fadeFrames - voice.fadeAt : fadeFramesAt(rate);
    qint64 at = voice.pos + fadeLeft;
    if (at >= voice.end) {
        const qint64 length = voice.end - voice.begin;
        if (voice.loop && length > 0)
            at = voice.begin + (at - voice.end) % length;
        else if (!voice.ramped && voice.audio->loops && voice.end > 0)
            at = (at - voice.end) % voice.end;
        else
            at = voice.end; // it ends before its fade would: the new sound follows its last frame
    }
    return SoundMoment{at, rate};
}

void SoundMixer::play(std::shared_ptr<const DecodedAudio> audio, qint64 delayFrames, const Playback &playback,
                      std::optional<SoundMoment> elsewhere)
{
    Voice incoming;
    if (audio && audio->frames() > 0 && audio->channels > 0) {
        incoming.audio = std::move(audio);
        incoming.delay = std::max<qint64>(0, delayFrames);
        const std::optional<SoundMoment> here = momentOfReplacement();
        place(incoming, playback, here ? here : elsewhere);
    }

    // A sound that has not been heard yet (still in its delay) is simply dropped.
    if (m_current.audio && !m_current.heard && m_current.fadeAt < 0)
        finish(m_current);
    finish(m_next);
    if (!m_current.audio) {
        m_current = std::move(incoming);
        if (m_current.audio)
            m_format = formatOf(*m_current.audio);
        return;
    }
    if (m_current.fadeAt < 0) {
        m_current.fadeFrames = fadeFramesAt(m_format.sampleRate);
        m_current.fadeAt = 0;
    }
    m_next = std::move(incoming);
}

void SoundMixer::renderRamped(Voice &voice, float *to, qint64 n) const
{
    const int channels = m_format.channels;
    const float *from = voice.audio->samples.data() + voice.pos * channels;
    const qint64 endFadeFrom = voice.ramped ? voice.end - voice.ramp : voice.end;
    for (qint64 i = 0; i < n; ++i) {
        const qint64 frame = voice.pos + i;
        float gain = 1.0f;
        if (voice.fadeInFrom >= 0 && frame < voice.fadeInFrom + voice.fadeInFrames)
            gain *= fadeInGain(frame - voice.fadeInFrom, voice.fadeInFrames);
        if (frame >= endFadeFrom)
            gain *= fadeGain(frame - endFadeFrom, voice.ramp);
        if (voice.fadeAt >= 0)
            gain *= fadeGain(voice.fadeAt + i, voice.fadeFrames);
        for (int c = 0; c < channels; ++c)
            to[i * channels + c] = gain * from[i * channels + c];
    }
}

qint64 SoundMixer::render(float *out, qint64 frames)
{
    qint64 done = 0;
    while (done < frames) {
        if (!m_current.audio) {
            if (!m_next.audio) {
                std::fill(out + done * m_format.channels, out + frames * m_format.channels, 0.0f);
                return frames;
            }
            const SoundFormat next = formatOf(*m_next.audio);
            m_current = std::move(m_next);
            m_next = Voice{};
            if (next != m_format) {
                m_format = next;
                return done;
            }
            continue;
        }
        const int channels = m_format.channels;
        Voice &voice = m_current;
        if (voice.delay > 0) {
            const qint64 n = std::min(voice.delay, frames - done);
            std::fill(out + done * channels, out + (done + n) * channels, 0.0f);
            voice.delay -= n;
            done += n;
            continue;
        }
        voice.heard = true;
        float *to = out + done * channels;
        qint64 n = std::min(frames - done, voice.end - voice.pos);
        // A fade cut short by the sound's own end ends with it (a looping sound fades on from the
        // start of its next turn).
        if (voice.fadeAt >= 0)
            n = std::min(n, voice.fadeFrames - voice.fadeAt);
        const qint64 endFadeFrom = voice.ramped ? voice.end - voice.ramp : voice.end;
        const bool fadingIn = voice.fadeInFrom >= 0 && voice.pos < voice.fadeInFrom + voice.fadeInFrames;
        if (fadingIn)
            n = std::min(n, voice.fadeInFrom + voice.fadeInFrames - voice.pos);
        if (voice.fadeAt < 0 && !fadingIn && voice.pos < endFadeFrom) {
            // At full level up to the ramp before the end.
            n = std::min(n, endFadeFrom - voice.pos);
            const float *from = voice.audio->samples.data() + voice.pos * channels;
            std::copy(from, from + n * channels, to);
        } else {
            renderRamped(voice, to, n);
        }
        voice.pos += n;
        done += n;
        if (voice.fadeAt >= 0) {
            voice.fadeAt += n;
            if (voice.fadeAt == voice.fadeFrames) {
                finish(voice);
                continue;
            }
        }
        if (voice.pos >= voice.end) {
            if (voice.loop) {
                // The next turn fades in from the segment's start.
                voice.pos = voice.begin;
                voice.fadeInFrom = voice.begin;
                voice.fadeInFrames = voice.ramp;
            } else if (!voice.ramped && voice.audio->loops) {
                voice.pos = 0;
            } else {
                finish(voice);
            }
        }
    }
    return done;
}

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
    return std::max<qint64>(1, (qint64(sampleRate) * fadeMs + 500) / 1000);
}

float SoundMixer::fadeGain(qint64 index, qint64 frames)
{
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
    taken.swap(m_finished);
    return taken;
}

void SoundMixer::play(std::shared_ptr<const DecodedAudio> audio, qint64 delayFrames)
{
    Voice incoming;
    if (audio && audio->frames() > 0 && audio->channels > 0) {
        incoming.audio = std::move(audio);
        incoming.delay = std::max<qint64>(0, delayFrames);
    }

    // A sound that has not been heard yet (still in its delay) is simply dropped.
    if (m_current.audio && m_current.pos == 0 && m_current.fadeAt < 0)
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
        const float *from = voice.audio->samples.data() + voice.pos * channels;
        float *to = out + done * channels;
        const qint64 left = voice.audio->frames() - voice.pos;
        if (voice.fadeAt < 0) {
            const qint64 n = std::min(frames - done, left);
            std::copy(from, from + n * channels, to);
            voice.pos += n;
            done += n;
        } else {
            // A fade cut short by the sound's own end ends with it (a looping sound fades on
            // from its first frame).
            const qint64 n = std::min({frames - done, left, voice.fadeFrames - voice.fadeAt});
            for (qint64 i = 0; i < n; ++i) {
                const float gain = fadeGain(voice.fadeAt + i, voice.fadeFrames);
                for (int c = 0; c < channels; ++c)
                    to[i * channels + c] = gain * from[i * channels + c];
            }
            voice.pos += n;
            voice.fadeAt += n;
            done += n;
            if (voice.fadeAt == voice.fadeFrames) {
                finish(voice);
                continue;
            }
        }
        if (voice.pos >= voice.audio->frames()) {
            if (voice.audio->loops)
                voice.pos = 0;
            else
                finish(voice);
        }
    }
    return done;
}

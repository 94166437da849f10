#include "platform/sound/pulseoutput.h"

#include "platform/sound/pulsestream.h"
#include "platform/sound/wavdecoder.h"

#include <algorithm>

namespace {

// Silence written after the last sound: it carries the end of the sound through the queue and
// keeps the stream running for a click that follows soon.
constexpr int kTailPadMs = 250;
// A replaced stream is closed this long after its last write at the latest.
constexpr int kRetireTimeoutMs = 1000;

qint64 framesFor(int ms, int sampleRate) { return qint64(sampleRate) * ms / 1000; }

} // namespace

PulseOutput::PulseOutput(std::unique_ptr<PulseConnection> connection, int queueMs)
    : m_connection(std::move(connection)), m_queueMs(std::max(5, queueMs))
{
}

PulseOutput::~PulseOutput()
{
    m_streams.clear(); // before the connection
    m_connection.reset();
}

std::unique_ptr<PulseOutput::Stream> PulseOutput::open(SoundFormat format)
{
    auto stream = std::make_unique<Stream>();
    stream->format = format;
    stream->mixer = SoundMixer(format);
    stream->pulse = m_connection->openStream(format.sampleRate, format.channels, m_queueMs, kRequestMs);
    if (!stream->pulse)
        return nullptr;
    stream->sinceWrite.start();
    return stream;
}

void PulseOutput::render(Stream &stream, qint64 frames)
{
    stream.buffer.resize(size_t(frames * stream.format.channels));
    const qint64 rendered = stream.mixer.render(stream.buffer.data(), frames);
    std::fill(stream.buffer.begin() + rendered * stream.format.channels, stream.buffer.end(), 0.0f);
}

qint64 PulseOutput::queuedFrames(const Stream &stream) const
{
    return std::max<qint64>(0, stream.pulse->queueFrames() - stream.pulse->writableFrames());
}

bool PulseOutput::feed(Stream &stream)
{
    if (stream.mixer.isActive() || stream.padLeft > 0) {
        const qint64 frames = stream.pulse->writableFrames();
        if (frames > 0) {
            const qint64 at = stream.pulse->writePosition();
            stream.snapshots.push_back(Snapshot{at, stream.mixer});
            const bool wasActive = stream.mixer.isActive();
            render(stream, frames);
            if (!wasActive || !stream.mixer.isActive())
                stream.padLeft -= frames;
            if (!stream.pulse->write(stream.buffer.data(), frames))
                return false;
            stream.sinceWrite.start();
            // Keep the snapshots of the last two queue lengths: a rewrite never goes further back.
            const qint64 oldest = stream.pulse->writePosition() - 2 * stream.pulse->queueFrames();
            while (stream.snapshots.size() > 1 && stream.snapshots[1].frame <= oldest)
                stream.snapshots.pop_front();
        }
    }
    return stream.pulse->healthy();
}

qint64 PulseOutput::rewriteMarginUs(qint64 sinkLatencyUs, qint64 roundTripUs)
{
    return std::clamp<qint64>(sinkLatencyUs, 0, kMaxSinkLatencyUs) + kWriteAllowanceUs
           + std::clamp<qint64>(roundTripUs, 0, kMaxRoundTripUs);
}

bool PulseOutput::rewrite(Stream &stream, const std::shared_ptr<const DecodedAudio> &audio, const Playback &playback,
                          std::optional<SoundMoment> *replaced)
{
    qint64 roundTripUs = 0;
    qint64 sinkLatencyUs = 0;
    const std::optional<qint64> read = stream.pulse->readPosition(&roundTripUs, &sinkLatencyUs);
    if (!read)
        return false;
    const qint64 written = stream.pulse->writePosition();
    const qint64 margin = rewriteMarginUs(sinkLatencyUs, roundTripUs) * stream.format.sampleRate / 1000000;
    const qint64 target = *read + margin;
    if (target >= written)
        return false;
    // The last state from before the target.
    auto it = std::upper_bound(stream.snapshots.begin(), stream.snapshots.end(), target,
                               [](qint64 frame, const Snapshot &s) { return frame < s.frame; });
    if (it == stream.snapshots.begin())
        return false;
    --it;
    SoundMixer mixer = it->mixer;
    std::vector<float> skipped(size_t((target - it->frame) * stream.format.channels));
    mixer.render(skipped.data(), target - it->frame);
    if (replaced)
        *replaced = mixer.momentOfReplacement();
    mixer.play(audio, 0, playback);
    stream.snapshots.erase(it + 1, stream.snapshots.end());
    stream.snapshots.push_back(Snapshot{target, mixer});
    stream.rewriteMargin = margin;
    stream.mixer = mixer;
    stream.padLeft = framesFor(kTailPadMs, stream.format.sampleRate);
    const qint64 back = written - target;
    render(stream, back);
    if (!stream.pulse->write(stream.buffer.data(), back, -back))
        return false;
    stream.sinceWrite.start();
    return true;
}

bool PulseOutput::play(const std::shared_ptr<const DecodedAudio> &audio, const Playback &playback)
{
    if (!healthy())
        return false;
    Stream *current = m_streams.empty() ? nullptr : m_streams.back().get();
    const bool sameStream = !audio || audio->frames() == 0 || (current && current->format == formatOf(*audio));
    if (sameStream) {
        if (current) {
            if (!rewrite(*current, audio, playback)) {
                current->mixer.play(audio, 0, playback);
                current->padLeft = framesFor(kTailPadMs, current->format.sampleRate);
            }
            feed(*current);
        }
        return true;
    }
    if (audio->channels > 2)
        return false;
    qint64 untilSilent = 0; // seconds × rate of the old stream
    std::optional<SoundMoment> moment; // where the old sound stands at the end of its fade
    if (current) {
        if (rewrite(*current, nullptr, Playback{}, &moment)) {
            untilSilent = current->rewriteMargin + current->mixer.fadeFrames();
        } else {
            moment = current->mixer.momentOfReplacement();
            current->mixer.stop();
            untilSilent = queuedFrames(*current) + current->mixer.fadeFrames();
        }
        current->retiring = true;
        current->padLeft = std::min(current->padLeft, framesFor(50, current->format.sampleRate));
    }
    auto stream = open(formatOf(*audio));
    if (!stream)
        return false;
    // The old stream's silence is computed from an estimate of where the server reads, which runs
    // ahead when the server is held up on a loaded machine: a little more silence keeps the two
    // sounds from overlapping (seen as 1 ms of the fade's tail under the new sound).
    const qint64 delay = current ? untilSilent * audio->sampleRate / std::max(1, current->format.sampleRate)
                                       + framesFor(kFormatChangeGapMs, audio->sampleRate)
                                 : 0;
    stream->mixer.play(audio, delay, playback, moment);
    stream->padLeft = framesFor(kTailPadMs, audio->sampleRate);
    m_streams.push_back(std::move(stream));
    feed(*m_streams.back());
    return true;
}

void PulseOutput::pump()
{
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        Stream &stream = **it;
        bool keep = feed(stream);
        // A replaced stream closes once everything written to it has been played.
        if (keep && stream.retiring && !stream.mixer.isActive() && stream.padLeft <= 0)
            keep = queuedFrames(stream) > 0 && stream.sinceWrite.elapsed() < kRetireTimeoutMs;
        if (!keep && (stream.retiring || !stream.pulse->healthy()))
            it = m_streams.erase(it);
        else
            ++it;
    }
}

bool PulseOutput::busy() const
{
    for (const auto &stream : m_streams)
        if (stream->mixer.isActive() || stream->padLeft > 0 || stream->retiring)
            return true;
    return false;
}

bool PulseOutput::healthy() const
{
    if (!m_connection->healthy())
        return false;
    return m_streams.empty() || m_streams.back()->pulse->healthy();
}

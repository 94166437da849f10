#include "platform/sound/qtsinkoutput.h"

#include "platform/sound/wavdecoder.h"

#include <QAudioSink>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>

namespace {

constexpr int kRetireTimeoutMs = 1000;
// Qt 6.4's PulseAudio sink hands `this` to a drain request after an underflow and does not take
// it back when stopped: the server's answer may still call into it for a moment after stop(). A
// stopped sink is therefore deleted this much later, and at shutdown no earlier than
// kShutdownDisposeMs after its stop.
constexpr int kDisposeMs = 500;
constexpr int kShutdownDisposeMs = 200;


} // namespace

std::unique_ptr<QtSinkOutput> QtSinkOutput::open(int bufferMs)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    std::unique_ptr<QtSinkOutput> output(new QtSinkOutput);
    output->m_device = device;
    output->m_bufferMs = std::max(1, bufferMs);
    return output;
}

QtSinkOutput::~QtSinkOutput()
{
    m_streams.closeAll([this](std::unique_ptr<Stream> stream) {
        if (stream->sink)
            dispose(std::move(stream->sink));
    });
    qint64 wait = 0;
    for (const Disposed &old : m_disposed)
        wait = std::max(wait, kShutdownDisposeMs - old.since.elapsed());
    if (wait > 0)
        QThread::msleep(quint64(wait));
    reap(true);
}

std::unique_ptr<QtSinkOutput::Stream> QtSinkOutput::openStream(SoundFormat sound)
{
    QAudioFormat format;
    format.setSampleRate(sound.sampleRate);
    format.setChannelCount(sound.channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (!m_device.isFormatSupported(format))
        return nullptr;
    auto stream = std::make_unique<Stream>();
    stream->format = format;
    stream->mixer = SoundMixer(sound);
    stream->sink = std::make_unique<QAudioSink>(m_device, format);
    stream->sink->setBufferSize(format.bytesForDuration(qint64(m_bufferMs) * 1000));
    stream->io = stream->sink->start();
    if (!stream->io || stream->sink->error() == QAudio::OpenError || stream->sink->error() == QAudio::FatalError) {
        dispose(std::move(stream->sink));
        return nullptr;
    }
    stream->sinceWrite.start();
    return stream;
}

qint64 QtSinkOutput::queuedFrames(const Stream &stream)
{
    const qint64 bytes = stream.sink->bufferSize() - stream.sink->bytesFree() + stream.pending.size();
    return std::max<qint64>(0, bytes) / stream.format.bytesPerFrame();
}

bool QtSinkOutput::streamHealthy(const Stream &stream)
{
    const QAudio::Error error = stream.sink->error();
    return error != QAudio::FatalError && error != QAudio::OpenError && stream.sink->state() != QAudio::StoppedState;
}

bool QtSinkOutput::feed(Stream &stream)
{
    if (!stream.pending.isEmpty()) {
        const qint64 written = stream.io->write(stream.pending);
        if (written > 0)
            stream.pending.remove(0, written);
        if (!stream.pending.isEmpty())
            return streamHealthy(stream);
    }
    const int frameBytes = stream.format.bytesPerFrame();
    const qint64 frames = stream.sink->bytesFree() / frameBytes;
    if (frames <= 0)
        return streamHealthy(stream);
    stream.buffer.resize(size_t(frames * stream.format.channelCount()));
    const qint64 rendered = stream.mixer.render(stream.buffer.data(), frames);
    std::fill(stream.buffer.begin() + rendered * stream.format.channelCount(), stream.buffer.end(), 0.0f);
    const char *bytes = reinterpret_cast<const char *>(stream.buffer.data());
    const qint64 size = frames * frameBytes;
    const qint64 written = stream.io->write(bytes, size);
    if (written >= 0 && written < size)
        stream.pending = QByteArray(bytes + written, size - written);
    stream.sinceWrite.start();
    return streamHealthy(stream);
}

bool QtSinkOutput::play(const std::shared_ptr<const DecodedAudio> &audio, const Playback &playback)
{
    Stream *current = m_streams.current();
    const bool sameStream =
        !audio || audio->frames() == 0
        || (current && current->format.sampleRate() == audio->sampleRate
            && current->format.channelCount() == audio->channels && streamHealthy(*current));
    if (sameStream) {
        if (current) {
            current->mixer.play(audio, 0, playback);
            current->retiring = false;
            feed(*current);
        }
        return true;
    }
    Stream *next = streamFor(formatOf(*audio));
    if (!next)
        return false;
    qint64 delay = 0;
    std::optional<SoundMoment> moment; // where the old sound stands at the end of its fade
    if (current && current != next) {
        // The other sink waits until this one has played what it holds and faded out.
        moment = current->mixer.momentOfReplacement();
        current->mixer.stop();
        const qint64 untilSilent = queuedFrames(*current) + current->mixer.fadeFrames();
        delay = untilSilent * audio->sampleRate / current->format.sampleRate()
                + qint64(audio->sampleRate) * kFormatChangeGapMs / 1000;
        current->retiring = true;
    }
    next->mixer.play(audio, delay, playback, moment);
    next->retiring = false;
    m_streams.makeCurrent(next);
    feed(*next);
    return true;
}

QtSinkOutput::Stream *QtSinkOutput::streamFor(SoundFormat format)
{
    return m_streams.obtain(
        [format](const Stream &s) {
            return s.format.sampleRate() == format.sampleRate && s.format.channelCount() == format.channels
                && streamHealthy(s);
        },
        [this, format] { return openStream(format); },
        [](const Stream &s) { return !s.mixer.isActive() && !s.retiring && s.pending.isEmpty(); },
        [this](std::unique_ptr<Stream> old) { dispose(std::move(old->sink)); });
}

void QtSinkOutput::prepare(const std::vector<SoundFormat> &formats)
{
    for (const SoundFormat &format : formats)
        if (format.isValid() && format.channels <= 2 && !m_streams.full())
            streamFor(format);
}

void QtSinkOutput::pump()
{
    m_streams.closeIf(
        [](Stream &stream) {
            const bool keep = feed(stream);
            // A replaced sink stays open, silent, for the next sound in its format (a new sink
            // takes the server a moment to link, which would be heard); it is idle once it has
            // played everything written to it.
            if (keep && stream.retiring && !stream.mixer.isActive() && stream.pending.isEmpty()
                && (queuedFrames(stream) == 0 || stream.sinceWrite.elapsed() >= kRetireTimeoutMs))
                stream.retiring = false;
            return !keep;
        },
        [this](std::unique_ptr<Stream> old) { dispose(std::move(old->sink)); });
    reap(false);
}

bool QtSinkOutput::busy() const
{
    return m_streams.size() > 0 || !m_disposed.empty();
}

int QtSinkOutput::pumpIntervalMs() const
{
    for (const auto &stream : m_streams.streams())
        if (stream->mixer.isActive() || stream->retiring || !stream->pending.isEmpty())
            return kPumpMs;
    return kIdlePumpMs;
}

void QtSinkOutput::dispose(std::unique_ptr<QAudioSink> sink)
{
    sink->stop();
    Disposed old{std::move(sink), {}};
    old.since.start();
    m_disposed.push_back(std::move(old));
}

// Deletes the stopped sinks whose time has come (all of them with `all`). The PulseAudio sink's
// destructor processes this thread's pending events, so the player's calls may run inside it: the
// sinks leave the list before they are deleted, and nothing here is being iterated meanwhile.
void QtSinkOutput::reap(bool all)
{
    std::vector<Disposed> expired;
    for (auto it = m_disposed.begin(); it != m_disposed.end();) {
        if (all || it->since.elapsed() >= kDisposeMs) {
            expired.push_back(std::move(*it));
            it = m_disposed.erase(it);
        } else {
            ++it;
        }
    }
    while (!expired.empty()) {
        std::unique_ptr<QAudioSink> sink = std::move(expired.back().sink);
        expired.pop_back();
        sink.reset();
    }
}

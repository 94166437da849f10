#include "platform/wavplayer.h"

#include "platform/wavdecoder.h"
#ifdef HAVE_PULSEAUDIO
#include "platform/pulsestream.h"
#endif

#include <QApplication>
#include <QAudioDevice>
#include <QAudioSink>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <cmath>
#include <vector>

namespace {

// The feeder tops the sink's buffer up every kPumpMs.
constexpr int kPumpMs = 2;
#ifdef HAVE_PULSEAUDIO
// A PulseAudio stream asks for more in steps of kRequestMs, and its sink renders that far ahead.
// A replacing sound is written over the queue from kRewriteMarginMs after the frame the server
// reads now: the margin covers the way of the new data to the server and the sink's rendering
// ahead; a shorter one lets the rewrite come too late now and then, which shows as a small step
// in the old sound. Measured with a null sink: 2 and 4 ms gave the old sound silent after about
// 9 ms (fade included) and no step.
constexpr int kRequestMs = 2;
constexpr int kRewriteMarginMs = 4;
#endif
// Silence written after the last sound: it carries the end of the sound through the sink's
// buffer (nothing is stopped while data remain) and keeps the stream running for a click that
// follows soon.
constexpr int kTailPadMs = 250;
// An output replaced by one of another format or device is closed this long after its last write
// at the latest, even if it never reports an empty buffer.
constexpr int kRetireTimeoutMs = 1000;
// Qt 6.4's PulseAudio sink hands `this` to a drain request after an underflow and does not take
// it back when stopped: the server's answer may still call into it for a moment after stop(). A
// stopped sink is therefore deleted this much later, and at shutdown no earlier than
// kShutdownDisposeMs after its stop.
constexpr int kDisposeMs = 500;
constexpr int kShutdownDisposeMs = 200;
// Recordings played without being preloaded (the tutorial's) are kept up to this number.
constexpr int kExtraRecordings = 8;

constexpr double kPi = 3.14159265358979323846;

qint64 framesFor(int ms, int sampleRate) { return qint64(sampleRate) * ms / 1000; }

} // namespace

// Feeds the sink from its own thread. Everything here runs in that thread; the window thread only
// queues play() calls carrying immutable recordings.
class SinkFeeder : public QObject
{
public:
    SinkFeeder(int bufferMs, bool direct) : m_bufferMs(bufferMs), m_direct(direct)
    {
        m_pump.setTimerType(Qt::PreciseTimer);
        m_pump.setInterval(kPumpMs);
        connect(&m_pump, &QTimer::timeout, this, [this] { pump(); });
    }

    // Starts `audio` (whose rate and channels `format` gives) on `device`, replacing what plays.
    void play(const std::shared_ptr<const DecodedAudio> &audio, const QAudioDevice &device,
              const QAudioFormat &format)
    {
        if (m_shutDown)
            return;
        Output *active = m_outputs.empty() ? nullptr : m_outputs.back().get();
        qint64 delay = 0;
        if (active && !active->retiring && active->device == device && active->format == format) {
#ifdef HAVE_PULSEAUDIO
            if (active->pulse && rewrite(*active, audio)) {
                pump();
                if (!m_pump.isActive())
                    m_pump.start();
                return;
            }
#endif
            delay = fadeOut(*active);
        } else {
            // The new output waits until the old one has played what it holds and faded out.
            double waitSeconds = 0.0;
            if (active) {
                qint64 untilSilent = -1; // frames of the old output
#ifdef HAVE_PULSEAUDIO
                if (active->pulse && !active->retiring && rewrite(*active, nullptr))
                    untilSilent = framesFor(kRewriteMarginMs, active->format.sampleRate()) + qint64(active->fade.size());
#endif
                if (untilSilent < 0) {
                    const qint64 fadeFrames = fadeOut(*active);
                    untilSilent = queuedFrames(*active) + fadeFrames;
                }
                waitSeconds = double(untilSilent) / active->format.sampleRate();
                active->retiring = true;
                active->padLeft = std::min(active->padLeft, 2 * active->bufferFrames);
            }
            auto output = open(device, format);
            if (!output) {
                m_pump.start();
                return; // no usable output: nothing is heard
            }
            delay = qint64(std::ceil(waitSeconds * format.sampleRate()));
            m_outputs.push_back(std::move(output));
            active = m_outputs.back().get();
        }
        if (audio->frames() > 0)
            active->voices.push_back(Voice{audio, 0, delay, -1});
        active->padLeft = framesFor(kTailPadMs, format.sampleRate());
        pump();
        if (!m_pump.isActive())
            m_pump.start();
    }

    // Stops and deletes every sink. Nothing plays afterwards.
    void shutdown()
    {
        m_shutDown = true;
        m_pump.stop();
        while (!m_outputs.empty()) {
            close(*m_outputs.back());
            m_outputs.pop_back();
        }
#ifdef HAVE_PULSEAUDIO
        m_pulse.reset();
#endif
        qint64 wait = 0;
        for (const Disposed &old : m_disposed)
            wait = std::max(wait, kShutdownDisposeMs - old.since.elapsed());
        if (wait > 0)
            QThread::msleep(quint64(wait));
        reap(true);
    }

private:
    struct Voice
    {
        std::shared_ptr<const DecodedAudio> audio;
        qint64 pos = 0;      // next frame to play
        qint64 delay = 0;    // frames of silence before the first frame
        qint64 fadeLeft = -1; // frames left of the fade-out; -1 while at full level
    };

    struct Output
    {
        // Either a Qt sink or, where the PulseAudio server is reached directly, a stream whose
        // queue can be written over.
        std::unique_ptr<QAudioSink> sink;
        QIODevice *io = nullptr;
#ifdef HAVE_PULSEAUDIO
        std::unique_ptr<PulseStream> pulse;
        std::vector<float> history; // the frames written last, at (stream frame % historyFrames)
        qint64 historyFrames = 0;
#endif
        QAudioDevice device;
        QAudioFormat format;
        int channels = 0;
        qint64 bufferFrames = 0;
        std::vector<float> fade; // gain of each frame of a fade-out, from just below 1 to 0
        std::vector<Voice> voices;
        qint64 padLeft = 0; // frames of silence still to write after the last voice
        bool retiring = false;
        QElapsedTimer sinceWrite;
        std::vector<float> mix;
        QByteArray pending; // bytes the sink did not take last time
    };

    std::unique_ptr<Output> open(const QAudioDevice &device, const QAudioFormat &format)
    {
        auto output = std::make_unique<Output>();
        output->device = device;
        output->format = format;
        output->channels = format.channelCount();
        const qint64 fadeFrames = std::max<qint64>(1, framesFor(WavPlayer::fadeMs, format.sampleRate()));
        output->fade.resize(size_t(fadeFrames));
        for (qint64 i = 0; i < fadeFrames; ++i)
            output->fade[size_t(i)] = float(0.5 * (1.0 + std::cos(kPi * double(i + 1) / double(fadeFrames))));
        output->sinceWrite.start();
#ifdef HAVE_PULSEAUDIO
        if (PulseConnection *connection = pulseConnection()) {
            output->pulse = connection->openStream(format.sampleRate(), format.channelCount(), m_bufferMs, kRequestMs);
            if (output->pulse) {
                output->bufferFrames = output->pulse->queueFrames();
                output->historyFrames = 2 * output->bufferFrames + framesFor(100, format.sampleRate());
                output->history.assign(size_t(output->historyFrames * output->channels), 0.0f);
                return output;
            }
        }
#endif
        output->sink = std::make_unique<QAudioSink>(device, format);
        output->sink->setBufferSize(format.bytesForDuration(qint64(m_bufferMs) * 1000));
        output->io = output->sink->start();
        if (!output->io || output->sink->error() == QAudio::OpenError
            || output->sink->error() == QAudio::FatalError) {
            dispose(std::move(output->sink));
            return nullptr;
        }
        output->bufferFrames = format.framesForBytes(output->sink->bufferSize());
        return output;
    }

    // Frames written to the sink (or waiting to be) and not played yet.
    static qint64 queuedFrames(const Output &output)
    {
#ifdef HAVE_PULSEAUDIO
        if (output.pulse)
            return std::max<qint64>(0, output.bufferFrames - output.pulse->writableFrames());
#endif
        const qint64 bytes = output.sink->bufferSize() - output.sink->bytesFree() + output.pending.size();
        return std::max<qint64>(0, bytes) / output.format.bytesPerFrame();
    }

    // Starts the fade-out of the voice that sounds and drops voices that have not started yet.
    // Returns the frames until the output is silent (0 when nothing sounds).
    static qint64 fadeOut(Output &output)
    {
        qint64 until = 0;
        auto &voices = output.voices;
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [](const Voice &v) { return v.pos == 0; }),
                     voices.end());
        for (Voice &voice : voices) {
            if (voice.fadeLeft < 0)
                voice.fadeLeft = qint64(output.fade.size());
            until = std::max(until, std::min(voice.fadeLeft, voice.audio->frames() - voice.pos));
        }
        return until;
    }

    // Mixes `frames` frames of the output's voices into output.mix.
    static void render(Output &output, qint64 frames)
    {
        const int channels = output.channels;
        output.mix.assign(size_t(frames * channels), 0.0f);
        float *mix = output.mix.data();
        const qint64 fadeFrames = qint64(output.fade.size());
        qint64 soundEnd = 0; // frames of this block that carry sound
        for (Voice &voice : output.voices) {
            qint64 k = std::min(voice.delay, frames);
            voice.delay -= k;
            const float *src = voice.audio->samples.data();
            const qint64 total = voice.audio->frames();
            while (k < frames && voice.pos < total) {
                if (voice.fadeLeft < 0) {
                    const qint64 n = std::min(frames - k, total - voice.pos);
                    const float *from = src + voice.pos * channels;
                    float *to = mix + k * channels;
                    for (qint64 i = 0; i < n * channels; ++i)
                        to[i] += from[i];
                    k += n;
                    voice.pos += n;
                } else {
                    const qint64 n = std::min({frames - k, total - voice.pos, voice.fadeLeft});
                    for (qint64 i = 0; i < n; ++i) {
                        const float gain = output.fade[size_t(fadeFrames - voice.fadeLeft + i)];
                        for (int c = 0; c < channels; ++c)
                            mix[(k + i) * channels + c] += gain * src[(voice.pos + i) * channels + c];
                    }
                    k += n;
                    voice.pos += n;
                    voice.fadeLeft -= n;
                    if (voice.fadeLeft == 0)
                        voice.pos = total; // faded out: done
                }
            }
            soundEnd = std::max(soundEnd, k);
        }
        auto &voices = output.voices;
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [](const Voice &v) { return v.pos >= v.audio->frames(); }),
                     voices.end());
        if (voices.empty())
            output.padLeft -= frames - soundEnd;
    }

    // Tops up the output's sink. Returns false when the output has broken down.
    static bool feed(Output &output)
    {
#ifdef HAVE_PULSEAUDIO
        if (output.pulse) {
            if (!output.voices.empty() || output.padLeft > 0) {
                const qint64 frames = output.pulse->writableFrames();
                if (frames > 0) {
                    render(output, frames);
                    if (!writePulse(output, frames, 0))
                        return false;
                    output.sinceWrite.start();
                }
            }
            return healthy(output);
        }
#endif
        if (!output.pending.isEmpty()) {
            const qint64 written = output.io->write(output.pending);
            if (written > 0)
                output.pending.remove(0, written);
            if (!output.pending.isEmpty())
                return healthy(output);
        }
        if (output.voices.empty() && output.padLeft <= 0)
            return healthy(output);
        const int frameBytes = output.format.bytesPerFrame();
        const qint64 frames = output.sink->bytesFree() / frameBytes;
        if (frames <= 0)
            return healthy(output);
        render(output, frames);
        const char *bytes = reinterpret_cast<const char *>(output.mix.data());
        const qint64 size = frames * frameBytes;
        const qint64 written = output.io->write(bytes, size);
        if (written >= 0 && written < size)
            output.pending = QByteArray(bytes + written, size - written);
        output.sinceWrite.start();
        return healthy(output);
    }

    static bool healthy(const Output &output)
    {
#ifdef HAVE_PULSEAUDIO
        if (output.pulse)
            return output.pulse->healthy();
#endif
        const QAudio::Error error = output.sink->error();
        return error != QAudio::FatalError && error != QAudio::OpenError
               && output.sink->state() != QAudio::StoppedState;
    }

    // Stops the output's sound at once: a Qt sink is stopped and deleted later, a PulseAudio
    // stream now.
    void close(Output &output)
    {
        if (output.sink)
            dispose(std::move(output.sink));
#ifdef HAVE_PULSEAUDIO
        output.pulse.reset();
#endif
    }

#ifdef HAVE_PULSEAUDIO
    // The connection to the PulseAudio server, made at the first sound. Null when there is no
    // server or it is not PulseAudio itself: a compatible server is played through Qt's sink.
    PulseConnection *pulseConnection()
    {
        if (!m_pulseTried && m_direct) {
            m_pulseTried = true;
            m_pulse = PulseConnection::connect();
            if (m_pulse && m_pulse->serverName() != QLatin1String("pulseaudio"))
                m_pulse.reset();
        }
        if (m_pulse && !m_pulse->healthy())
            m_pulse.reset();
        return m_pulse.get();
    }

    // Writes output.mix (`frames` frames) at `seek` frames from the stream's write position and
    // keeps a copy in the history.
    static bool writePulse(Output &output, qint64 frames, qint64 seek)
    {
        const qint64 first = output.pulse->writePosition() + seek;
        if (!output.pulse->write(output.mix.data(), frames, seek))
            return false;
        const int channels = output.channels;
        for (qint64 i = 0; i < frames; ++i) {
            float *to = output.history.data() + ((first + i) % output.historyFrames) * channels;
            std::copy_n(output.mix.data() + i * channels, channels, to);
        }
        return true;
    }

    // Replaces what the stream plays by `audio` (null: by silence) within a few milliseconds: from
    // a little after the frame the server reads now, the queued frames are written again with the
    // old sound fading out and the new one following. False when nothing queued can be taken back
    // (the stream has run dry, or the server did not answer); the caller then fades the old sound
    // out after the queue.
    bool rewrite(Output &output, const std::shared_ptr<const DecodedAudio> &audio)
    {
        const std::optional<qint64> read = output.pulse->readPosition();
        if (!read)
            return false;
        const qint64 written = output.pulse->writePosition();
        const qint64 target =
            std::max(*read + framesFor(kRewriteMarginMs, output.format.sampleRate()), written - output.historyFrames);
        if (target >= written)
            return false;
        const qint64 back = written - target;
        const int channels = output.channels;
        const qint64 fadeFrames = qint64(output.fade.size());

        // What would have been heard from `target` on, for as long as the fade lasts: the frames
        // written already, then the voices rendered on.
        auto tail = std::make_shared<DecodedAudio>();
        tail->sampleRate = output.format.sampleRate();
        tail->channels = tail->fileChannels = channels;
        tail->samples.resize(size_t(fadeFrames * channels));
        const qint64 fromHistory = std::min(back, fadeFrames);
        for (qint64 i = 0; i < fromHistory; ++i)
            std::copy_n(output.history.data() + ((target + i) % output.historyFrames) * channels, channels,
                        tail->samples.data() + i * channels);
        if (fromHistory < fadeFrames) {
            render(output, fadeFrames - fromHistory);
            std::copy(output.mix.begin(), output.mix.end(), tail->samples.begin() + fromHistory * channels);
        }
        const bool silent = std::all_of(tail->samples.begin(), tail->samples.end(), [](float v) { return v == 0.0f; });

        output.voices.clear();
        if (!silent)
            output.voices.push_back(Voice{tail, 0, 0, fadeFrames});
        if (audio && audio->frames() > 0)
            output.voices.push_back(Voice{audio, 0, silent ? 0 : fadeFrames, -1});
        output.padLeft = framesFor(kTailPadMs, output.format.sampleRate());
        render(output, back);
        if (!writePulse(output, back, -back))
            return false;
        output.sinceWrite.start();
        return true;
    }
#endif

    static bool busy(const Output &output)
    {
        return !output.voices.empty() || output.padLeft > 0 || !output.pending.isEmpty();
    }

    void pump()
    {
        if (m_shutDown)
            return;
        for (auto it = m_outputs.begin(); it != m_outputs.end();) {
            Output &output = **it;
            bool keep = feed(output);
            // A replaced output closes once everything written to it has been played.
            if (keep && output.retiring && !busy(output)) {
                const bool drained = queuedFrames(output) == 0;
                keep = !drained && output.sinceWrite.elapsed() < kRetireTimeoutMs;
            }
            if (!keep) {
                close(output);
                it = m_outputs.erase(it);
            } else {
                ++it;
            }
        }
        reap(false);
        if (m_shutDown)
            return;
        const bool anyBusy = std::any_of(m_outputs.begin(), m_outputs.end(), [](const auto &o) {
            return busy(*o) || o->retiring;
        });
        if (!anyBusy && m_disposed.empty())
            m_pump.stop();
    }

    struct Disposed
    {
        std::unique_ptr<QAudioSink> sink;
        QElapsedTimer since;
    };

    void dispose(std::unique_ptr<QAudioSink> sink)
    {
        sink->stop();
        Disposed old{std::move(sink), {}};
        old.since.start();
        m_disposed.push_back(std::move(old));
    }

    // Deletes the stopped sinks whose time has come (all of them with `all`). The PulseAudio
    // sink's destructor processes this thread's pending events, so play(), pump() or shutdown()
    // may run inside it: the sinks leave the list before they are deleted, and nothing here is
    // being iterated meanwhile.
    void reap(bool all)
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

    const int m_bufferMs;
    const bool m_direct; // may write to a PulseAudio server directly
#ifdef HAVE_PULSEAUDIO
    bool m_pulseTried = false;
    std::unique_ptr<PulseConnection> m_pulse; // outlives the streams: they are closed first
#endif
    QTimer m_pump{this};
    bool m_shutDown = false;
    std::vector<Disposed> m_disposed; // stopped sinks waiting to be deleted
    std::vector<std::unique_ptr<Output>> m_outputs; // the last one is the active output
};

WavPlayer::WavPlayer(QObject *parent, int bufferMs, Route route) : QObject(parent)
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("sound feeder"));
    m_feeder = new SinkFeeder(std::max(1, bufferMs), route == Route::Automatic);
    m_feeder->moveToThread(m_thread);
    m_thread->start(QThread::TimeCriticalPriority);
}

WavPlayer::~WavPlayer()
{
    SinkFeeder *feeder = m_feeder;
    QMetaObject::invokeMethod(feeder, [feeder] { feeder->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_feeder;
    delete m_thread;
}

void WavPlayer::playWav(const QString &path)
{
    const std::shared_ptr<const DecodedAudio> audio = recording(QDir::cleanPath(path));
    if (!audio) {
        alert();
        return;
    }
    if (start(audio) == StartResult::Unsupported)
        alert();
}

void WavPlayer::preload(const QStringList &paths)
{
    struct Job
    {
        QString path;
        FileStamp stamp;
        std::optional<Expected<std::shared_ptr<const DecodedAudio>>> decoded;
    };
    QSet<QString> wanted;
    std::vector<Job> jobs;
    for (const QString &given : paths) {
        const QString path = QDir::cleanPath(given);
        if (wanted.contains(path))
            continue;
        wanted.insert(path);
        const FileStamp stamp = stampOf(path);
        if (stamp.isFile && !cached(path, stamp))
            jobs.push_back(Job{path, stamp, std::nullopt});
        else if (!stamp.isFile)
            m_cache.remove(path);
    }

    // The recordings are independent: decode them on all cores. Each job is written by one
    // thread only and read after the join.
    std::atomic<size_t> next{0};
    auto work = [&jobs, &next] {
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i].decoded = decodeWav(jobs[i].path);
    };
    std::vector<std::thread> helpers;
    const size_t threads = std::min<size_t>(jobs.size(), size_t(std::max(1, QThread::idealThreadCount())));
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();

    for (Job &job : jobs) {
        if (job.decoded && job.decoded->ok())
            keep(job.path, job.stamp, job.decoded->value(), true);
        else
            m_cache.remove(job.path);
    }
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        it->preloaded = wanted.contains(it.key());
    dropOldRecordings();
}

void WavPlayer::alert()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        QApplication::beep();
        return;
    }
    int rate = m_lastRate;
    int channels = m_lastChannels;
    if (rate <= 0) {
        const QAudioFormat preferred = device.preferredFormat();
        rate = preferred.sampleRate() > 0 ? preferred.sampleRate() : 48000;
        channels = std::clamp(preferred.channelCount(), 1, 2);
    }
    if (start(alertTone(rate, channels)) != StartResult::Started)
        QApplication::beep();
}

WavPlayer::FileStamp WavPlayer::stampOf(const QString &path)
{
    const QFileInfo info(path);
    FileStamp stamp;
    stamp.isFile = info.isFile();
    if (stamp.isFile) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
        stamp.changed = info.metadataChangeTime();
    }
    return stamp;
}

std::shared_ptr<const DecodedAudio> WavPlayer::cached(const QString &path, const FileStamp &stamp)
{
    auto it = m_cache.find(path);
    if (it == m_cache.end())
        return {};
    if (!stamp.isFile || !(it->stamp == stamp)) {
        m_cache.erase(it);
        return {};
    }
    it->lastUse = ++m_useCounter;
    return it->audio;
}

void WavPlayer::keep(const QString &path, const FileStamp &stamp, std::shared_ptr<const DecodedAudio> audio,
                     bool preloaded)
{
    CacheEntry entry;
    entry.stamp = stamp;
    entry.audio = std::move(audio);
    entry.preloaded = preloaded;
    entry.lastUse = ++m_useCounter;
    m_cache.insert(path, entry);
}

std::shared_ptr<const DecodedAudio> WavPlayer::recording(const QString &path)
{
    // The stamp is taken before decoding: a file that changes meanwhile gets decoded again next time.
    const FileStamp stamp = stampOf(path);
    if (!stamp.isFile) {
        m_cache.remove(path);
        return {};
    }
    if (auto audio = cached(path, stamp))
        return audio;
    auto decoded = decodeWav(path);
    if (!decoded)
        return {};
    keep(path, stamp, decoded.value(), false);
    dropOldRecordings();
    return decoded.value();
}

void WavPlayer::dropOldRecordings()
{
    std::vector<quint64> extraUses;
    for (const CacheEntry &entry : std::as_const(m_cache))
        if (!entry.preloaded)
            extraUses.push_back(entry.lastUse);
    if (extraUses.size() <= size_t(kExtraRecordings))
        return;
    std::sort(extraUses.begin(), extraUses.end(), std::greater<>());
    const quint64 oldestKept = extraUses[kExtraRecordings - 1];
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (!it->preloaded && it->lastUse < oldestKept)
            it = m_cache.erase(it);
        else
            ++it;
    }
}

WavPlayer::StartResult WavPlayer::start(const std::shared_ptr<const DecodedAudio> &audio)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return StartResult::NoDevice;
    QAudioFormat format;
    format.setSampleRate(audio->sampleRate);
    format.setChannelCount(audio->channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        return StartResult::Unsupported;
    m_lastRate = audio->sampleRate;
    m_lastChannels = audio->channels;
    SinkFeeder *feeder = m_feeder;
    QMetaObject::invokeMethod(
        feeder, [feeder, audio, device, format] { feeder->play(audio, device, format); },
        Qt::QueuedConnection);
    return StartResult::Started;
}

std::shared_ptr<const DecodedAudio> WavPlayer::alertTone(int sampleRate, int channels)
{
    if (m_alertTone && m_alertTone->sampleRate == sampleRate && m_alertTone->channels == channels)
        return m_alertTone;
    auto tone = std::make_shared<DecodedAudio>();
    tone->sampleRate = sampleRate;
    tone->channels = channels;
    tone->fileChannels = channels;
    const qint64 frames = framesFor(alertMs, sampleRate);
    const qint64 ramp = std::max<qint64>(1, framesFor(5, sampleRate));
    tone->samples.resize(size_t(frames * channels));
    for (qint64 i = 0; i < frames; ++i) {
        double gain = alertLevel;
        const qint64 edge = std::min(i, frames - 1 - i);
        if (edge < ramp)
            gain *= 0.5 * (1.0 - std::cos(kPi * double(edge) / double(ramp)));
        const float value = float(gain * std::sin(2.0 * kPi * alertHz * double(i) / sampleRate));
        for (int c = 0; c < channels; ++c)
            tone->samples[size_t(i * channels + c)] = value;
    }
    m_alertTone = tone;
    return m_alertTone;
}

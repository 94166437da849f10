#include "platform/sound/wavplayer.h"

#include "platform/sound/outputchooser.h"
#include "platform/sound/soundroutes.h"
#include "platform/sound/wavdecoder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;
// How long closing the player waits for the control thread. Only a call into Qt's audio layer
// while its server is frozen takes longer; the thread is then left to finish on its own.
constexpr int kShutdownWaitMs = 3000;
// How long after the player is made the servers are first asked: the program's start (loading
// the windows) goes first, and the first sound comes seconds later. A sound asked for earlier
// chooses the output itself.
constexpr int kFirstWarmUpDelayMs = 500;
// How often the control thread looks whether the recordings of a preload are decoded.
constexpr int kDecodingPollMs = 2;

} // namespace

bool requestRealTimeScheduling()
{
#ifdef Q_OS_LINUX
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    return pthread_setschedparam(pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
#else
    return false;
#endif
}

QString audioOutputName(AudioOutput::Kind kind)
{
    switch (kind) {
    case AudioOutput::Kind::PipeWire:
        return QStringLiteral("PipeWire");
    case AudioOutput::Kind::PulseAudio:
        return QStringLiteral("PulseAudio");
    case AudioOutput::Kind::QtSink:
        return QStringLiteral("Qt sink");
    }
    return {};
}

// Lives on the player's control thread: chooses the output, hands it the sounds and pumps it.
// The window thread only leaves the newest request in a slot and wakes it, so that requests that
// pile up while a server is probed collapse into the last one.
class SoundEngine : public QObject
{
public:
    explicit SoundEngine(WavPlayer::Route route)
        : m_chooser(soundRoutes(route == WavPlayer::Route::QtSink))
    {
        m_pump.setTimerType(Qt::PreciseTimer);
        m_pump.setInterval(AudioOutput::kPumpMs);
        connect(&m_pump, &QTimer::timeout, this, [this] { pump(); });
    }

    // Any thread. The newest request replaces one not yet taken.
    void request(std::shared_ptr<const DecodedAudio> audio, bool isAlert, const Playback &playback)
    {
        {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            m_request = std::move(audio);
            m_requestIsAlert = isAlert;
            m_requestPlayback = playback;
            m_hasRequest = true;
        }
        QMetaObject::invokeMethod(this, [this] { serve(); }, Qt::QueuedConnection);
    }

    // Control thread: finds the output before the first click needs it, and prepares it for
    // sounds in these formats.
    void warmUp(const std::vector<SoundFormat> &formats = {})
    {
        if (m_shutDown)
            return;
        if (AudioOutput *out = output()) {
            out->prepare(formats);
            if (out->busy() && !m_pump.isActive()) {
                m_pump.setInterval(out->pumpIntervalMs());
                m_pump.start();
            }
        }
    }

    // Control thread: warmUp() for the formats of these recordings once they are all decoded.
    // It does not wait for them: sounds asked for meanwhile are served.
    void warmUpWhenDecoded(const std::vector<std::shared_future<RecordingCache::Decoded>> &decodings)
    {
        if (m_shutDown)
            return;
        const bool decoded = std::all_of(decodings.begin(), decodings.end(), [](const auto &decoding) {
            return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        if (!decoded) {
            QTimer::singleShot(kDecodingPollMs, this, [this, decodings] { warmUpWhenDecoded(decodings); });
            return;
        }
        std::vector<SoundFormat> formats;
        for (const std::shared_future<RecordingCache::Decoded> &decoding : decodings) {
            const RecordingCache::Decoded &audio = decoding.get();
            if (audio && std::find(formats.begin(), formats.end(), formatOf(*audio.value())) == formats.end())
                formats.push_back(formatOf(*audio.value()));
        }
        warmUp(formats);
    }

    void shutdown()
    {
        m_shutDown = true;
        m_pump.stop();
        std::unique_ptr<AudioOutput> output = std::move(m_output);
        output.reset();
        thread()->quit();
    }

    std::atomic<int> kind{-1};

private:
    void serve()
    {
        std::shared_ptr<const DecodedAudio> audio;
        bool isAlert = false;
        Playback playback;
        {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            if (!m_hasRequest)
                return;
            audio = std::move(m_request);
            isAlert = m_requestIsAlert;
            playback = m_requestPlayback;
            m_hasRequest = false;
        }
        if (m_shutDown)
            return;
        AudioOutput *out = output();
        if (!out) {
            if (isAlert && m_noOutputAtAll)
                QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
            return;
        }
        if (!out->play(audio, playback)) {
            // The format cannot be played here: the alert tells the listener, in a format that can.
            if (isAlert || !out->play(WavPlayer::alertTone(48000, 2)))
                QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
        }
        if (!m_shutDown) {
            m_pump.setInterval(AudioOutput::kPumpMs);
            if (!m_pump.isActive())
                m_pump.start();
        }
    }

    void pump()
    {
        if (m_shutDown || !m_output)
            return;
        m_output->pump();
        if (m_output && !m_output->busy())
            m_pump.stop();
        else if (m_output && m_output->pumpIntervalMs() != m_pump.interval())
            m_pump.setInterval(m_output->pumpIntervalMs());
    }

    // The output in use, chosen now if there is none or it has failed. Null when no server
    // answers (then the next sound tries again).
    AudioOutput *output()
    {
        if (m_output && !m_output->healthy()) {
            std::unique_ptr<AudioOutput> broken = std::move(m_output);
            broken.reset();
            kind = -1;
        }
        if (!m_output && !m_shutDown) {
            m_output = choose();
            if (m_output) {
                kind = int(m_output->kind());
                raisePriority();
            }
        }
        return m_output.get();
    }

    // Once it feeds an output. Qt's sink has a short queue that this thread feeds: at normal
    // priority, busy processes on every core starve it for longer than the queue lasts, and the
    // sound drops out. The servers are asked before, at normal priority: connecting loads the
    // client libraries' modules, which at real-time priority would take a core from the window
    // thread.
    void raisePriority()
    {
        if (m_raised)
            return;
        m_raised = true;
        QThread::currentThread()->setPriority(QThread::TimeCriticalPriority);
        requestRealTimeScheduling();
    }

    std::unique_ptr<AudioOutput> choose()
    {
        OutputChooser::Choice choice = m_chooser.choose();
        m_noOutputAtAll = !choice.output && !choice.serverSilent;
        return std::move(choice.output);
    }

    const OutputChooser m_chooser;
    std::unique_ptr<AudioOutput> m_output;
    bool m_noOutputAtAll = false;
    bool m_raised = false;
    bool m_shutDown = false;
    QTimer m_pump{this};

    std::mutex m_requestMutex;
    std::shared_ptr<const DecodedAudio> m_request;
    bool m_requestIsAlert = false;
    Playback m_requestPlayback;
    bool m_hasRequest = false;
};

WavPlayer::WavPlayer(QObject *parent, Route route) : QObject(parent)
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("sound control"));
    m_engine = new SoundEngine(route);
    m_engine->moveToThread(m_thread);
    m_thread->start();
    SoundEngine *engine = m_engine;
    QMetaObject::invokeMethod(
        engine, [engine] { QTimer::singleShot(kFirstWarmUpDelayMs, engine, [engine] { engine->warmUp(); }); },
        Qt::QueuedConnection);
}

WavPlayer::~WavPlayer()
{
    SoundEngine *engine = m_engine;
    QMetaObject::invokeMethod(engine, [engine] { engine->shutdown(); }, Qt::QueuedConnection);
    if (!m_thread->wait(QDeadlineTimer(kShutdownWaitMs))) {
        // The control thread is stuck in a call to a frozen server: it is left to finish on its
        // own (and to be ended with the process) rather than holding the window.
        qWarning("sound: the control thread does not stop; leaving it");
        return;
    }
    delete m_engine;
    delete m_thread;
}

std::optional<AudioOutput::Kind> WavPlayer::outputKind() const
{
    const int kind = m_engine->kind.load();
    if (kind < 0)
        return std::nullopt;
    return AudioOutput::Kind(kind);
}

void WavPlayer::playWav(const QString &path) { playWavAt(path, Playback{}); }

void WavPlayer::playWavAt(const QString &path, const Playback &playback)
{
    const std::shared_ptr<const DecodedAudio> audio = m_cache.recording(path);
    if (!audio) {
        alert();
        return;
    }
    start(audio, false, playback);
}

void WavPlayer::playDecoded(const std::shared_ptr<const DecodedAudio> &audio)
{
    start(audio ? audio : std::make_shared<const DecodedAudio>(), false);
}

void WavPlayer::preload(const QStringList &paths)
{
    // The window thread only starts the decoding; the control thread learns the formats for which
    // the output prepares its streams once the recordings are decoded.
    std::vector<std::shared_future<RecordingCache::Decoded>> decodings = m_cache.preload(paths);
    SoundEngine *engine = m_engine;
    QMetaObject::invokeMethod(
        engine, [engine, decodings = std::move(decodings)] { engine->warmUpWhenDecoded(decodings); },
        Qt::QueuedConnection);
}

void WavPlayer::alert()
{
    const int rate = m_lastRate > 0 ? m_lastRate : 48000;
    const int channels = m_lastRate > 0 ? m_lastChannels : 2;
    if (!m_alertTone || m_alertTone->sampleRate != rate || m_alertTone->channels != channels)
        m_alertTone = alertTone(rate, channels);
    start(m_alertTone, true);
}

void WavPlayer::start(const std::shared_ptr<const DecodedAudio> &audio, bool isAlert, const Playback &playback)
{
    if (!isAlert && audio->frames() > 0) {
        m_lastRate = audio->sampleRate;
        m_lastChannels = audio->channels;
    }
    m_engine->request(audio, isAlert, playback);
}

std::shared_ptr<const DecodedAudio> WavPlayer::alertTone(int sampleRate, int channels)
{
    auto tone = std::make_shared<DecodedAudio>();
    tone->sampleRate = sampleRate;
    tone->channels = channels;
    tone->fileChannels = channels;
    const qint64 frames = qint64(sampleRate) * alertMs / 1000;
    const qint64 ramp = std::max<qint64>(1, qint64(sampleRate) * 5 / 1000);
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
    return tone;
}

qint64 WavPlayer::durationMs(const QString &path)
{
    const std::shared_ptr<const DecodedAudio> audio = m_cache.recording(path);
    return audio && audio->sampleRate > 0 ? audio->frames() * 1000 / audio->sampleRate : 0;
}

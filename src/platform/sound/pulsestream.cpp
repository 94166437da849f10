#include "platform/sound/pulsestream.h"

#include "platform/sound/audiooutput.h"

#include <QElapsedTimer>
#include <algorithm>
#include <memory>
#include <pulse/pulseaudio.h>

namespace {

// How long the server may take to accept a stream, and to tell the read position (a late answer
// is useless for a rewrite; the sound then fades after the queue).
constexpr int kStreamTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 20;

// Every state change and every finished request wakes the thread waiting in waitFor().
void signalLoop(pa_threaded_mainloop *loop) { pa_threaded_mainloop_signal(loop, 0); }

class Lock
{
public:
    explicit Lock(pa_threaded_mainloop *loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~Lock() { pa_threaded_mainloop_unlock(m_loop); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

} // namespace

template<typename Done>
bool PulseConnection::waitFor(Done done, int timeoutMs)
{
    // A server that is alive but does not answer must not hang the caller: a timer wakes the wait.
    // The timer's callback runs in the event thread with the lock held, as this loop does between
    // its waits, so the flag and the timer's freeing need no other guard.
    struct Timer
    {
        bool expired = false;
        pa_threaded_mainloop *loop = nullptr;
        pa_time_event *event = nullptr;
    };
    auto *timer = new Timer{false, m_loop, nullptr};
    timer->event = pa_context_rttime_new(
        m_context, pa_rtclock_now() + pa_usec_t(timeoutMs) * 1000,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *data) {
            auto *t = static_cast<Timer *>(data);
            t->expired = true;
            signalLoop(t->loop);
        },
        timer);
    bool ok = true;
    while (!done()) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) || timer->expired || !timer->event) {
            ok = false;
            break;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    if (timer->event)
        pa_threaded_mainloop_get_api(m_loop)->time_free(timer->event);
    delete timer;
    return ok;
}

std::unique_ptr<PulseConnection> PulseConnection::connect(int timeoutMs, bool *refused)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const auto remainingMs = [&] { return std::max<qint64>(1, timeoutMs - elapsed.elapsed()); };
    if (refused)
        *refused = false;
    std::unique_ptr<PulseConnection> connection(new PulseConnection);
    connection->m_loop = pa_threaded_mainloop_new();
    if (!connection->m_loop)
        return nullptr;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(connection->m_loop);
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Testování");
    connection->m_context = pa_context_new_with_proplist(api, "Testování", properties);
    pa_proplist_free(properties);
    if (!connection->m_context)
        return nullptr;
    pa_context_set_state_callback(
        connection->m_context, [](pa_context *, void *loop) { signalLoop(static_cast<pa_threaded_mainloop *>(loop)); },
        connection->m_loop);
    if (pa_threaded_mainloop_start(connection->m_loop) < 0)
        return nullptr;

    Lock lock(connection->m_loop);
    // The event thread sends what the player writes: a replacing sound is written over the queue
    // only a few milliseconds ahead of the frame being played, so this thread must not wait behind
    // busy processes for longer than that.
    // (pa_mainloop_api_once frees its event with the loop if the loop ends before running it; the
    // threaded loop's "once unlocked" would leak it when the server refuses at once.)
    pa_mainloop_api_once(api, [](pa_mainloop_api *, void *) { requestRealTimeScheduling(); }, nullptr);
    if (pa_context_connect(connection->m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        if (refused)
            *refused = true;
        return nullptr;
    }
    if (!connection->waitFor(
            [&] { return pa_context_get_state(connection->m_context) == PA_CONTEXT_READY; }, int(remainingMs()))) {
        if (refused)
            *refused = !PA_CONTEXT_IS_GOOD(pa_context_get_state(connection->m_context));
        return nullptr;
    }

    struct Info
    {
        QString name;
        bool done = false;
    } info;
    struct Request
    {
        Info *info;
        pa_threaded_mainloop *loop;
    } request{&info, connection->m_loop};
    pa_operation *operation = pa_context_get_server_info(
        connection->m_context,
        [](pa_context *, const pa_server_info *server, void *data) {
            auto *r = static_cast<Request *>(data);
            if (server && server->server_name)
                r->info->name = QString::fromUtf8(server->server_name);
            r->info->done = true;
            signalLoop(r->loop);
        },
        &request);
    if (!operation)
        return nullptr;
    const bool answered = connection->waitFor([&] { return info.done; }, int(remainingMs()));
    pa_operation_unref(operation);
    if (!answered)
        return nullptr;
    connection->m_serverName = info.name;
    return connection;
}

PulseConnection::~PulseConnection()
{
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_threaded_mainloop_free(m_loop);
}

bool PulseConnection::healthy() const
{
    Lock lock(m_loop);
    return pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

std::unique_ptr<PulseStream> PulseConnection::openStream(int sampleRate, int channels, int queueMs, int requestMs)
{
    if (sampleRate <= 0 || channels <= 0 || channels > PA_CHANNELS_MAX)
        return nullptr;
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = uint32_t(sampleRate);
    spec.channels = uint8_t(channels);
    if (!pa_sample_spec_valid(&spec))
        return nullptr;

    std::unique_ptr<PulseStream> stream(new PulseStream);
    stream->m_connection = this;
    stream->m_rate = sampleRate;
    stream->m_channels = channels;

    Lock lock(m_loop);
    pa_channel_map map;
    pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
    stream->m_stream = pa_stream_new(m_context, "Přehrávání", &spec, &map);
    if (!stream->m_stream)
        return nullptr;
    pa_stream_set_state_callback(
        stream->m_stream, [](pa_stream *, void *loop) { signalLoop(static_cast<pa_threaded_mainloop *>(loop)); },
        m_loop);
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(queueMs) * 1000, &spec));
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(pa_usec_to_bytes(pa_usec_t(requestMs) * 1000, &spec));
    attributes.fragsize = uint32_t(-1);
    // With early requests the sink renders only one request ahead, so that all but that much of the
    // queue can still be written over.
    if (pa_stream_connect_playback(stream->m_stream, nullptr, &attributes, PA_STREAM_EARLY_REQUESTS, nullptr, nullptr)
        < 0)
        return nullptr;
    const bool ready = waitFor(
        [&] {
            const pa_stream_state_t state = pa_stream_get_state(stream->m_stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        kStreamTimeoutMs);
    if (!ready || pa_stream_get_state(stream->m_stream) != PA_STREAM_READY)
        return nullptr;
    const pa_buffer_attr *granted = pa_stream_get_buffer_attr(stream->m_stream);
    stream->m_queueFrames = qint64(granted->tlength / pa_frame_size(&spec));
    return stream;
}

PulseStream::~PulseStream()
{
    if (!m_stream)
        return;
    Lock lock(m_connection->m_loop);
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
}

qint64 PulseStream::writableFrames() const
{
    Lock lock(m_connection->m_loop);
    const size_t bytes = pa_stream_writable_size(m_stream);
    if (bytes == size_t(-1))
        return 0;
    return qint64(bytes) / (qint64(sizeof(float)) * m_channels);
}

bool PulseStream::write(const float *frames, qint64 count, qint64 seek)
{
    if (count <= 0)
        return healthy();
    const qint64 frameBytes = qint64(sizeof(float)) * m_channels;
    Lock lock(m_connection->m_loop);
    if (pa_stream_write(m_stream, frames, size_t(count * frameBytes), nullptr, seek * frameBytes, PA_SEEK_RELATIVE) < 0)
        return false;
    m_written += seek + count;
    return true;
}

std::optional<qint64> PulseStream::readPosition(qint64 *roundTripUs, qint64 *sinkLatencyUs)
{
    pa_threaded_mainloop *loop = m_connection->m_loop;
    Lock lock(loop);
    QElapsedTimer asked;
    asked.start();
    struct Update
    {
        bool done = false;
        bool ok = false;
        pa_threaded_mainloop *loop;
    } update{false, false, loop};
    pa_operation *operation = pa_stream_update_timing_info(
        m_stream,
        [](pa_stream *, int success, void *data) {
            auto *u = static_cast<Update *>(data);
            u->done = true;
            u->ok = success != 0;
            signalLoop(u->loop);
        },
        &update);
    if (!operation)
        return std::nullopt;
    const bool answered = m_connection->waitFor(
        [&] { return update.done || !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)); }, kAnswerTimeoutMs);
    if (!update.done)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    if (!answered || !update.ok)
        return std::nullopt;
    if (roundTripUs)
        *roundTripUs = asked.nsecsElapsed() / 1000;
    const pa_timing_info *timing = pa_stream_get_timing_info(m_stream);
    if (!timing || timing->read_index_corrupt)
        return std::nullopt;
    if (sinkLatencyUs)
        *sinkLatencyUs = qint64(timing->configured_sink_usec);
    const qint64 frameBytes = qint64(sizeof(float)) * m_channels;
    qint64 position = timing->read_index / frameBytes;
    // The server has read on since it answered, unless the stream is waiting for data.
    if (timing->playing) {
        const pa_usec_t age = pa_timeval_age(&timing->timestamp) + timing->transport_usec;
        position += qint64(age) * m_rate / 1000000;
    }
    return position;
}

bool PulseStream::healthy() const
{
    Lock lock(m_connection->m_loop);
    return pa_stream_get_state(m_stream) == PA_STREAM_READY
           && pa_context_get_state(m_connection->m_context) == PA_CONTEXT_READY;
}

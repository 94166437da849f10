#pragma once
// Records the null sink "test" of a private PipeWire server natively, for the sound test and the
// sound benchmark: a capture stream of the sink (its monitor), whose real-time process callback
// hands every chunk, stamped with the monotonic clock on arrival, to a callback. parec through
// PipeWire's PulseAudio server is not used there: its record path loses whole chunks on a loaded
// machine, which would look like dropouts of the player.
//
// The chunk callback runs on the capture's real-time thread: it must not block for long.

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class PipeWireMonitor
{
public:
    // `samples`: interleaved stereo floats, `frames` of them; `arrivalNs`: steady clock.
    using Chunk = std::function<void(const float *samples, uint32_t frames, int64_t arrivalNs)>;

    ~PipeWireMonitor() { stop(); }

    // Starts recording at `rate` with a quantum of `quantum` frames at 48 kHz asked for (no
    // smaller than the player's, so that the capture does not lower the graph's). False when
    // PipeWire does not answer.
    bool start(int rate, int quantum, Chunk chunk)
    {
        m_chunk = std::move(chunk);
        pw_init(nullptr, nullptr);
        m_loop = pw_thread_loop_new("monitor", nullptr);
        if (!m_loop)
            return false;
        // client-rt.conf: the callback runs at real-time priority where the system allows it.
        m_context = pw_context_new(pw_thread_loop_get_loop(m_loop),
                                   pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
        if (!m_context || pw_thread_loop_start(m_loop) < 0)
            return false;
        pw_thread_loop_lock(m_loop);
        m_core = pw_context_connect(m_context, nullptr, 0);
        if (m_core) {
            static const pw_stream_events events = [] {
                pw_stream_events e{};
                e.version = PW_VERSION_STREAM_EVENTS;
                e.process = [](void *data) { static_cast<PipeWireMonitor *>(data)->process(); };
                return e;
            }();
            const std::string latency = std::to_string(quantum) + "/48000";
            m_stream = pw_stream_new(m_core, "monitor",
                                     pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                       PW_KEY_STREAM_CAPTURE_SINK, "true", PW_KEY_TARGET_OBJECT, "test",
                                                       PW_KEY_NODE_LATENCY, latency.c_str(), nullptr));
            pw_stream_add_listener(m_stream, &m_listener, &events, this);
            uint8_t storage[1024];
            spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
            spa_audio_info_raw info{};
            info.format = SPA_AUDIO_FORMAT_F32;
            info.rate = uint32_t(rate);
            info.channels = 2;
            info.position[0] = SPA_AUDIO_CHANNEL_FL;
            info.position[1] = SPA_AUDIO_CHANNEL_FR;
            const spa_pod *params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
            pw_stream_connect(m_stream, PW_DIRECTION_INPUT, PW_ID_ANY,
                              pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS
                                              | PW_STREAM_FLAG_RT_PROCESS),
                              params, 1);
        }
        pw_thread_loop_unlock(m_loop);
        return m_core != nullptr;
    }

    void stop()
    {
        if (!m_loop)
            return;
        pw_thread_loop_lock(m_loop);
        if (m_stream)
            pw_stream_destroy(m_stream);
        if (m_core)
            pw_core_disconnect(m_core);
        pw_thread_loop_unlock(m_loop);
        pw_thread_loop_stop(m_loop);
        if (m_context)
            pw_context_destroy(m_context);
        pw_thread_loop_destroy(m_loop);
        m_loop = nullptr;
        m_stream = nullptr;
        m_core = nullptr;
        m_context = nullptr;
    }

    // Frames the sink played that this recording missed, so far.
    uint64_t lostFrames() const { return m_lostFrames.load(); }

private:
    void process()
    {
        const int64_t arrival = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
        // Every buffer waiting: after a late wake-up several are, and one taken per call would let
        // the queue fill up until the server has nowhere to put what the sink plays.
        // The graph's clock runs on by what each cycle played; when it ran further than what
        // arrived here, this stream was too late for some cycles and what the sink played then
        // is missing from the recording.
        pw_time time{};
        if (pw_stream_get_time_n(m_stream, &time, sizeof time) == 0 && time.ticks > 0) {
            if (m_lastTicks > 0 && m_lastFrames > 0 && time.ticks > m_lastTicks + m_lastFrames)
                m_lostFrames += time.ticks - m_lastTicks - m_lastFrames;
            m_lastTicks = time.ticks;
        }
        m_lastFrames = 0;
        while (pw_buffer *buffer = pw_stream_dequeue_buffer(m_stream)) {
            m_lastFrames += buffer->buffer->datas[0].chunk ? buffer->buffer->datas[0].chunk->size / 8 : 0;
            const spa_data &data = buffer->buffer->datas[0];
            if (data.data && data.chunk && data.chunk->size > 0)
                m_chunk(reinterpret_cast<const float *>(static_cast<const char *>(data.data) + data.chunk->offset),
                        data.chunk->size / uint32_t(2 * sizeof(float)), arrival);
            pw_stream_queue_buffer(m_stream, buffer);
        }
    }

    std::atomic<uint64_t> m_lostFrames{0};
    uint64_t m_lastTicks = 0;
    uint64_t m_lastFrames = 0;
    Chunk m_chunk;
    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    pw_stream *m_stream = nullptr;
    spa_hook m_listener{};
};

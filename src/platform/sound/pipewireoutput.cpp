#include "platform/sound/pipewireoutput.h"

#include "platform/sound/wavdecoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/utils/result.h>

namespace {

// Cycles a newly linked stream stays silent (4 × 2,7 ms at the small quantum).
constexpr int kSettleCycles = 4;

class LoopLock
{
public:
    explicit LoopLock(pw_thread_loop *loop) : m_loop(loop) { pw_thread_loop_lock(m_loop); }
    ~LoopLock() { pw_thread_loop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pw_thread_loop *m_loop;
};

} // namespace

struct PipeWireOutput::CoreListener
{
    spa_hook hook{};
    pw_thread_loop *loop = nullptr;
    int syncSeq = -1;
    bool synced = false;
    std::atomic<bool> failed{false};
};

// Where the sound of a stream stands for a same-moment start on another stream: written by the
// stream's callback after every cycle, read by the other stream's callback when it takes its
// command (in the same cycle of the graph, or the next when a cycle began between the two posts).
// Once the old sound fades, the frame stays where its fade ends, so either order of the two
// callbacks within a cycle reads the same frame.
struct PipeWireOutput::MomentCell
{
    int sampleRate = 0;
    std::atomic<qint64> frame{-1}; // -1: no sound yet
};

struct PipeWireOutput::Stream
{
    pw_stream *stream = nullptr;
    spa_hook listener{};
    SoundFormat format;

    // Handed from the control thread to the callback; the callback only try_locks.
    std::mutex slot;
    bool hasCommand = false;
    std::shared_ptr<const DecodedAudio> command;
    qint64 commandDelay = 0;
    Playback commandPlayback;
    std::shared_ptr<const MomentCell> commandMoment; // the stream the sound is taken over from; kept until the next post
    std::vector<std::shared_ptr<const DecodedAudio>> finished; // freed by the control thread

    // The callback's own.
    SoundMixer mixer;

    std::atomic<bool> sounding{false}; // the mixer had something to render at the last callback
    // The frame this stream's sound stands at after a fade begun at the next cycle, as of the last
    // callback; it keeps the last sound's when the mixer falls silent.
    std::shared_ptr<MomentCell> moment = std::make_shared<MomentCell>();
    std::atomic<bool> failed{false};
    // Some link from this stream's node to the graph is active. Until then the graph may already
    // run the stream (its node waits, unlinked, on a driver), and what it renders is not heard: the
    // callback holds its sound back and renders silence.
    std::atomic<bool> linked{false};
    int linkedCycles = 0; // the callback's own: cycles run since the link turned active
    uint64_t lastTicks = 0; // the callback's own: the graph's clock at the last cycle, and the
    uint64_t lastFrames = 0; // frames given then
};

// Watches the links of the graph for those that leave one of this output's streams, and marks
// the stream linked while one of them is active. Touched only with the loop's lock held (the
// loop thread's callbacks hold it).
struct PipeWireOutput::LinkWatch
{
    struct Link
    {
        LinkWatch *watch = nullptr;
        uint32_t id = 0;
        uint32_t outputNode = 0;
        pw_proxy *proxy = nullptr;
        spa_hook listener{};
        bool active = false;
    };
    pw_registry *registry = nullptr;
    spa_hook registryListener{};
    std::vector<Stream *> streams;
    std::vector<std::unique_ptr<Link>> links;

    void update()
    {
        for (Stream *s : streams) {
            const uint32_t node = pw_stream_get_node_id(s->stream);
            const bool linked = std::any_of(links.begin(), links.end(), [&](const auto &l) {
                return l->active && l->outputNode == node;
            });
            s->linked.store(linked);
        }
    }

    ~LinkWatch()
    {
        for (auto &link : links) {
            spa_hook_remove(&link->listener);
            pw_proxy_destroy(link->proxy);
        }
        if (registry) {
            spa_hook_remove(&registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy *>(registry));
        }
    }
};

namespace {

std::atomic<quint64> g_missedWhileSounding{0};

void onProcess(void *data)
{
    auto *s = static_cast<PipeWireOutput::Stream *>(data);
    // The graph's clock ran further than this stream gave at its last cycle: cycles went by
    // without it, and if it was sounding then, the listener heard a gap.
    pw_time time{};
    if (pw_stream_get_time_n(s->stream, &time, sizeof time) == 0 && time.ticks > 0) {
        if (s->lastTicks > 0 && s->lastFrames > 0 && time.ticks > s->lastTicks + s->lastFrames
            && s->sounding.load(std::memory_order_relaxed))
            g_missedWhileSounding.fetch_add(time.ticks - s->lastTicks - s->lastFrames, std::memory_order_relaxed);
        s->lastTicks = time.ticks;
    }
    s->lastFrames = 0;
    pw_buffer *buffer = pw_stream_dequeue_buffer(s->stream);
    if (!buffer)
        return;
    spa_buffer *spa = buffer->buffer;
    auto *out = static_cast<float *>(spa->datas[0].data);
    if (!out)
        return;
    const uint32_t stride = uint32_t(sizeof(float)) * uint32_t(s->format.channels);
    uint32_t frames = spa->datas[0].maxsize / stride;
    if (buffer->requested > 0 && buffer->requested < frames)
        frames = uint32_t(buffer->requested);

    // Unlinked, the sound waits: rendered now, it would not be heard. The first cycles after the
    // link turns active may still not reach the sink, so a few more are left silent.
    if (!s->linked.load(std::memory_order_acquire))
        s->linkedCycles = 0;
    else if (s->linkedCycles < kSettleCycles)
        ++s->linkedCycles;
    const bool audible = s->linkedCycles >= kSettleCycles;
    if (!audible) {
        std::fill(out, out + qint64(frames) * s->format.channels, 0.0f);
    } else if (s->slot.try_lock()) {
        if (s->hasCommand) {
            std::optional<SoundMoment> elsewhere;
            if (s->commandMoment) {
                const qint64 frame = s->commandMoment->frame.load(std::memory_order_acquire);
                if (frame >= 0)
                    elsewhere = SoundMoment{frame, s->commandMoment->sampleRate};
            }
            s->mixer.play(std::move(s->command), s->commandDelay, s->commandPlayback, elsewhere);
            s->command.reset();
            s->hasCommand = false;
        }
        for (auto &done : s->mixer.takeFinished())
            if (done && s->finished.size() < s->finished.capacity())
                s->finished.push_back(std::move(done));
        s->slot.unlock();
    }
    if (audible) {
        const qint64 rendered = s->mixer.render(out, frames);
        if (rendered < qint64(frames)) // the format changed: this stream has nothing more to say
            std::fill(out + rendered * s->format.channels, out + qint64(frames) * s->format.channels, 0.0f);
    }
    s->sounding.store(s->mixer.isActive() && s->mixer.format() == s->format, std::memory_order_relaxed);
    if (const std::optional<SoundMoment> moment = s->mixer.momentOfReplacement();
        moment && moment->sampleRate == s->format.sampleRate)
        s->moment->frame.store(moment->frame, std::memory_order_release);

    spa->datas[0].chunk->offset = 0;
    spa->datas[0].chunk->stride = int32_t(stride);
    spa->datas[0].chunk->size = frames * stride;
    s->lastFrames = frames;
    pw_stream_queue_buffer(s->stream, buffer);
}

void onStateChanged(void *data, pw_stream_state, pw_stream_state state, const char *)
{
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED)
        static_cast<PipeWireOutput::Stream *>(data)->failed.store(true);
}

const pw_stream_events kStreamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.process = onProcess;
    events.state_changed = onStateChanged;
    return events;
}();

} // namespace

namespace {

const pw_link_events kLinkEvents = [] {
    pw_link_events events{};
    events.version = PW_VERSION_LINK_EVENTS;
    events.info = [](void *data, const pw_link_info *info) {
        auto *link = static_cast<PipeWireOutput::LinkWatch::Link *>(data);
        link->active = info->state == PW_LINK_STATE_ACTIVE;
        link->watch->update();
    };
    return events;
}();

const pw_registry_events kRegistryEvents = [] {
    pw_registry_events events{};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global = [](void *data, uint32_t id, uint32_t, const char *type, uint32_t version,
                       const spa_dict *props) {
        auto *watch = static_cast<PipeWireOutput::LinkWatch *>(data);
        if (std::strcmp(type, PW_TYPE_INTERFACE_Link) != 0 || !props)
            return;
        const char *output = spa_dict_lookup(props, PW_KEY_LINK_OUTPUT_NODE);
        if (!output)
            return;
        const uint32_t node = uint32_t(std::strtoul(output, nullptr, 10));
        if (std::none_of(watch->streams.begin(), watch->streams.end(),
                         [&](PipeWireOutput::Stream *s) { return pw_stream_get_node_id(s->stream) == node; }))
            return;
        auto link = std::make_unique<PipeWireOutput::LinkWatch::Link>();
        link->watch = watch;
        link->id = id;
        link->outputNode = node;
        link->proxy = static_cast<pw_proxy *>(
            pw_registry_bind(watch->registry, id, type, std::min<uint32_t>(version, PW_VERSION_LINK), 0));
        if (!link->proxy)
            return;
        pw_proxy_add_object_listener(link->proxy, &link->listener, &kLinkEvents, link.get());
        watch->links.push_back(std::move(link));
    };
    events.global_remove = [](void *data, uint32_t id) {
        auto *watch = static_cast<PipeWireOutput::LinkWatch *>(data);
        auto it = std::find_if(watch->links.begin(), watch->links.end(), [id](const auto &l) { return l->id == id; });
        if (it == watch->links.end())
            return;
        spa_hook_remove(&(*it)->listener);
        pw_proxy_destroy((*it)->proxy);
        watch->links.erase(it);
        watch->update();
    };
    return events;
}();

} // namespace

std::unique_ptr<PipeWireOutput> PipeWireOutput::connect(int timeoutMs, ServerAnswer &answer)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
    answer = ServerAnswer::Absent;

    std::unique_ptr<PipeWireOutput> output(new PipeWireOutput);
    output->m_loop = pw_thread_loop_new("sound", nullptr);
    if (!output->m_loop)
        return nullptr;
    // client-rt.conf loads the real-time module, which asks for real-time priority for the
    // process callback's thread (through rtkit, or directly where the limits allow).
    output->m_context = pw_context_new(pw_thread_loop_get_loop(output->m_loop),
                                       pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf",
                                                         PW_KEY_APP_NAME, "Testování", nullptr),
                                       0);
    if (!output->m_context || pw_thread_loop_start(output->m_loop) < 0)
        return nullptr;

    LoopLock lock(output->m_loop);
    output->m_core = pw_context_connect(output->m_context, nullptr, 0);
    if (!output->m_core)
        return nullptr; // nothing listens on the socket

    auto listener = std::make_unique<CoreListener>();
    listener->loop = output->m_loop;
    static const pw_core_events events = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.done = [](void *data, uint32_t id, int seq) {
            auto *l = static_cast<CoreListener *>(data);
            if (id == PW_ID_CORE && seq == l->syncSeq) {
                l->synced = true;
                pw_thread_loop_signal(l->loop, false);
            }
        };
        e.error = [](void *data, uint32_t id, int, int res, const char *) {
            auto *l = static_cast<CoreListener *>(data);
            if (id == PW_ID_CORE && res == -EPIPE) {
                l->failed.store(true);
                pw_thread_loop_signal(l->loop, false);
            }
        };
        return e;
    }();
    pw_core_add_listener(output->m_core, &listener->hook, &events, listener.get());
    output->m_linkWatch = std::make_unique<LinkWatch>();
    output->m_linkWatch->registry = pw_core_get_registry(output->m_core, PW_VERSION_REGISTRY, 0);
    if (output->m_linkWatch->registry)
        pw_registry_add_listener(output->m_linkWatch->registry, &output->m_linkWatch->registryListener,
                                 &kRegistryEvents, output->m_linkWatch.get());
    output->m_coreListener = std::move(listener);
    CoreListener &l = *output->m_coreListener;
    l.syncSeq = pw_core_sync(output->m_core, PW_ID_CORE, 0);

    timespec deadline{};
    pw_thread_loop_get_time(output->m_loop, &deadline, int64_t(timeoutMs) * SPA_NSEC_PER_MSEC);
    while (!l.synced && !l.failed.load()) {
        if (pw_thread_loop_timed_wait_full(output->m_loop, &deadline) != 0)
            break;
    }
    if (l.failed.load())
        return nullptr;
    if (!l.synced) {
        answer = ServerAnswer::Silent;
        return nullptr;
    }
    answer = ServerAnswer::Answered;
    return output;
}

PipeWireOutput::~PipeWireOutput()
{
    if (m_loop) {
        {
            LoopLock lock(m_loop);
            m_streams.closeAll([](std::unique_ptr<Stream> stream) {
                if (stream->stream)
                    pw_stream_destroy(stream->stream);
            });
            m_linkWatch.reset();
            if (m_coreListener)
                spa_hook_remove(&m_coreListener->hook);
            if (m_core)
                pw_core_disconnect(m_core);
        }
        pw_thread_loop_stop(m_loop);
    }
    if (m_context)
        pw_context_destroy(m_context);
    if (m_loop)
        pw_thread_loop_destroy(m_loop);
}

std::unique_ptr<PipeWireOutput::Stream> PipeWireOutput::openStream(SoundFormat format)
{
    auto s = std::make_unique<Stream>();
    s->format = format;
    s->moment->sampleRate = format.sampleRate;
    s->mixer = SoundMixer(format);
    s->finished.reserve(64);
    // The latency is a duration: given in 48 kHz frames it stays kQuantum frames on a 48 kHz graph
    // whatever the stream's own rate. Scaled to the stream's rate (117/44100), the server rounds
    // the quantum down to a power of two, 64 frames, and a 1,3 ms cycle drops out under load.
    const QByteArray latency = QByteArray::number(kQuantum) + "/48000";

    LoopLock lock(m_loop);
    pw_properties *props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                             PW_KEY_MEDIA_ROLE, "Music", PW_KEY_NODE_LATENCY, latency.constData(),
                                             nullptr);
    s->stream = pw_stream_new(m_core, "Přehrávání", props);
    if (!s->stream)
        return nullptr;
    pw_stream_add_listener(s->stream, &s->listener, &kStreamEvents, s.get());
    m_linkWatch->streams.push_back(s.get());

    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = uint32_t(format.sampleRate);
    info.channels = uint32_t(format.channels);
    if (format.channels == 1) {
        info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    } else {
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
    }
    const spa_pod *params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS
                                       | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(s->stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
        pw_stream_destroy(s->stream);
        return nullptr;
    }
    return s;
}

void PipeWireOutput::destroy(std::unique_ptr<Stream> stream)
{
    LoopLock lock(m_loop);
    auto &watched = m_linkWatch->streams;
    watched.erase(std::remove(watched.begin(), watched.end(), stream.get()), watched.end());
    pw_stream_destroy(stream->stream);
    // The callback no longer runs: what it held is freed here.
}

void PipeWireOutput::post(Stream &stream, std::shared_ptr<const DecodedAudio> audio, qint64 delayFrames,
                          const Playback &playback, std::shared_ptr<const MomentCell> elsewhere)
{
    std::lock_guard<std::mutex> lock(stream.slot);
    stream.command = std::move(audio);
    stream.commandDelay = delayFrames;
    stream.commandPlayback = playback;
    stream.commandMoment = std::move(elsewhere);
    stream.hasCommand = true;
    stream.sounding.store(true);
}

PipeWireOutput::Stream *PipeWireOutput::streamFor(SoundFormat format)
{
    return m_streams.obtain([format](const Stream &s) { return s.format == format && !s.failed.load(); },
        [this, format]() -> std::unique_ptr<Stream> {
            if (format.channels > 2 || !format.isValid())
                return nullptr;
            return openStream(format);
        },
        [](const Stream &s) { return !s.sounding.load() || s.failed.load(); },
        [this](std::unique_ptr<Stream> old) { destroy(std::move(old)); });
}

void PipeWireOutput::prepare(const std::vector<SoundFormat> &formats)
{
    for (const SoundFormat &format : formats)
        if (!m_streams.full() || !m_streams.find([&](const Stream &s) { return s.format == format; }))
            streamFor(format);
}

bool PipeWireOutput::play(const std::shared_ptr<const DecodedAudio> &audio, const Playback &playback)
{
    if (!healthy())
        return false;
    Stream *current = m_streams.current();
    if (!audio || audio->frames() == 0 || (current && current->format == formatOf(*audio))) {
        if (current)
            post(*current, audio, 0, playback);
        return true;
    }
    Stream *next = streamFor(formatOf(*audio));
    if (!next)
        return false;
    qint64 delay = 0;
    std::shared_ptr<const MomentCell> moment;
    if (current && current->sounding.load()) {
        // The stream of the old sound fades it out; the new sound waits for the fade on its own
        // stream, so the two never overlap. A same-moment start reads where the old sound stands
        // when its own callback takes the command.
        moment = current->moment;
        post(*current, nullptr, 0);
        delay = SoundMixer::fadeFramesAt(audio->sampleRate);
    }
    post(*next, audio, delay, playback, moment);
    m_streams.makeCurrent(next);
    return true;
}

void PipeWireOutput::pump()
{
    for (const auto &stream : m_streams.streams()) {
        std::lock_guard<std::mutex> lock(stream->slot);
        stream->finished.clear();
    }
}

bool PipeWireOutput::busy() const
{
    for (const auto &s : m_streams.streams())
        if (s->sounding.load())
            return true;
    return false;
}

bool PipeWireOutput::healthy() const
{
    return !(m_coreListener && m_coreListener->failed.load());
}

quint64 PipeWireOutput::framesMissedWhileSounding()
{
    return g_missedWhileSounding.load(std::memory_order_relaxed);
}

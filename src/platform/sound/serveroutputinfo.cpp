#include "platform/sound/serveroutputinfo.h"

#include "platform/sound/wavplayer.h"

#include <QElapsedTimer>

#ifdef HAVE_PULSEAUDIO
#include <pulse/pulseaudio.h>
#endif

ServerOutputInfo::ServerOutputInfo(const WavPlayer *player, int limitMs)
    : m_player(player)
    , m_limitMs(limitMs)
{
}

SoundOutputDescription ServerOutputInfo::describeOutput() const
{
    SoundOutputDescription description = queryDefaultSink(m_limitMs);
    if (m_player) {
        if (const std::optional<AudioOutput::Kind> kind = m_player->outputKind())
            description.route = audioOutputName(*kind);
    }
    return description;
}

#ifdef HAVE_PULSEAUDIO

namespace {

struct Query
{
    SoundOutputDescription result;
    QString defaultSink;
    bool done = false;
};

void sinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    auto *query = static_cast<Query *>(userdata);
    if (eol != 0 || !info) {
        if (eol < 0 && query->result.sink.isEmpty())
            query->result.note = QStringLiteral("Výchozí výstup zvukového serveru nelze najít.");
        query->done = true;
        return;
    }
    query->result.sink = QString::fromUtf8(info->name);
    query->result.sampleRate = int(info->sample_spec.rate);
    const pa_volume_t volume = pa_cvolume_avg(&info->volume);
    if (volume == PA_VOLUME_MUTED)
        query->result.note = QStringLiteral("Hlasitost výstupu je stažená na nulu.");
    else
        query->result.volumeDb = pa_sw_volume_to_dB(volume);
    if (info->mute)
        query->result.note = QStringLiteral("Výstup je ztlumený.");
}

void serverInfo(pa_context *context, const pa_server_info *info, void *userdata)
{
    auto *query = static_cast<Query *>(userdata);
    if (!info || !info->default_sink_name) {
        query->result.note = QStringLiteral("Zvukový server nemá výchozí výstup.");
        query->done = true;
        return;
    }
    query->defaultSink = QString::fromUtf8(info->default_sink_name);
    if (pa_operation *operation = pa_context_get_sink_info_by_name(context, info->default_sink_name, sinkInfo, query))
        pa_operation_unref(operation);
    else
        query->done = true;
}

void contextState(pa_context *context, void *userdata)
{
    auto *query = static_cast<Query *>(userdata);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (pa_operation *operation = pa_context_get_server_info(context, serverInfo, query))
            pa_operation_unref(operation);
        else
            query->done = true;
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        query->result.note = QStringLiteral("Hlasitost výstupu nelze zjistit: zvukový server (PulseAudio ani "
                                            "PipeWire s rozhraním PulseAudio) neodpovídá.");
        query->done = true;
        break;
    default:
        break;
    }
}

} // namespace

SoundOutputDescription queryDefaultSink(int limitMs)
{
    Query query;
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *context = loop ? pa_context_new(pa_mainloop_get_api(loop), "testovani") : nullptr;
    if (!context) {
        if (loop)
            pa_mainloop_free(loop);
        query.result.note = QStringLiteral("Hlasitost výstupu nelze zjistit: spojení se zvukovým serverem nelze "
                                           "připravit.");
        return query.result;
    }
    pa_context_set_state_callback(context, contextState, &query);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        contextState(context, &query);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!query.done) {
        const qint64 left = limitMs - elapsed.elapsed();
        if (left <= 0) {
            query.result.note = QStringLiteral("Hlasitost výstupu nelze zjistit: zvukový server neodpověděl do %1 ms.")
                                    .arg(limitMs);
            break;
        }
        if (pa_mainloop_prepare(loop, int(qMin<qint64>(left, 50)) * 1000) < 0 || pa_mainloop_poll(loop) < 0
            || pa_mainloop_dispatch(loop) < 0)
            break;
    }
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    if (!query.done && query.result.note.isEmpty())
        query.result.note = QStringLiteral("Hlasitost výstupu nelze zjistit.");
    return query.result;
}

#else

SoundOutputDescription queryDefaultSink(int)
{
    SoundOutputDescription description;
    description.note = QStringLiteral("Hlasitost výstupu nelze zjistit: program je sestaven bez knihovny PulseAudio.");
    return description;
}

#endif

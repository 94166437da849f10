#pragma once
// Output through PipeWire's own client library: one pw_stream per format, whose real-time process
// callback runs the mixer. A new stream waits for the session manager to link it (100 ms and
// more), so streams are kept, silent, once opened: the formats of the preloaded recordings are
// opened ahead (prepare()), and switching between them is as quick as within one (StreamPool).
// The stream asks for a small quantum (kQuantum frames at 48 kHz), so a replacing sound is heard
// within about one quantum of the call. The client's real-time module
// raises the callback's thread to real-time priority where the system allows it (rtkit or the
// limits); without it, everything still works at normal priority.
//
// The control thread hands a stream its next sound through a slot that the callback takes with
// try_lock, so the callback never waits; recordings the mixer lets go of are freed on the control
// thread. Nothing here waits for the server except connect().

#include "platform/sound/audiooutput.h"
#include "platform/sound/streampool.h"

#include <memory>
#include <vector>

struct pw_thread_loop;
struct pw_context;
struct pw_core;

class PipeWireOutput : public AudioOutput
{
public:
    // The quantum asked for, in frames at 48 kHz (2,7 ms).
    static constexpr int kQuantum = 128;

    // Connects to the PipeWire server of the environment (PIPEWIRE_REMOTE, XDG_RUNTIME_DIR). Null
    // with `answer` Absent when none listens, Silent when it does not answer within `timeoutMs`.
    static std::unique_ptr<PipeWireOutput> connect(int timeoutMs, ServerAnswer &answer);
    ~PipeWireOutput() override;

    Kind kind() const override { return Kind::PipeWire; }
    bool play(const std::shared_ptr<const DecodedAudio> &audio, const Playback &playback = Playback{}) override;
    void prepare(const std::vector<SoundFormat> &formats) override;
    void pump() override;
    // Streams kept open at most; beyond that the one unused longest is closed.
    static constexpr int kMaxStreams = 4;
    bool busy() const override;
    bool healthy() const override;

    // Frames the graph played, in this process, while one of its streams was sounding but late
    // (its callback not run for those cycles): the stream's own dropouts, as the benchmark tells
    // them from those of its capture.
    static quint64 framesMissedWhileSounding();

    struct Stream;
    struct LinkWatch;

private:
    PipeWireOutput() = default;
    std::unique_ptr<Stream> openStream(SoundFormat format);
    void destroy(std::unique_ptr<Stream> stream);
    // The open stream of `format`, opened now if there is none. Null when it cannot be opened.
    Stream *streamFor(SoundFormat format);
    struct MomentCell;
    static void post(Stream &stream, std::shared_ptr<const DecodedAudio> audio, qint64 delayFrames,
                     const Playback &playback = Playback{}, std::shared_ptr<const MomentCell> elsewhere = nullptr);

    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    struct CoreListener;
    std::unique_ptr<CoreListener> m_coreListener;
    std::unique_ptr<LinkWatch> m_linkWatch;
    StreamPool<Stream, kMaxStreams> m_streams;
};

#pragma once
// Output straight to a PulseAudio server: one stream per format, fed by the control thread, with a
// deep queue (kQueueMs) so that a feeder thread scheduled late on a busy machine cannot let it run
// dry. The depth costs nothing in switching time: a replacing sound is written over the queue
// from a little after the frame the server reads now (see rewriteMarginUs()), so the old sound
// falls silent about 16 ms after the call (the margin plus the mixer's fade).
//
// To write the queue again, the output keeps the mixer's state at the start of every block it
// wrote: it goes back to the state at the rewrite point, renders on to that point, and renders the
// new future from there.

#include "platform/sound/audiooutput.h"

#include <QElapsedTimer>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class PulseConnection;
class PulseStream;

class PulseOutput : public AudioOutput
{
public:
    static constexpr int kQueueMs = 300;
    // The server asks for more in steps of kRequestMs (with early requests its sink is configured
    // for about that latency).
    static constexpr int kRequestMs = 1;
    // A rewrite must reach the sink before the sink has read the frame where it starts: one that
    // arrives later is heard as the old sound unfaded up to the frame read and then a step into
    // the middle of its fade (a click). The rewrite therefore starts rewriteMarginUs() after the
    // estimated frame being read, the sum of
    //   - the sink's configured latency (at most kMaxSinkLatencyUs): the sink renders in blocks up
    //     to that far ahead of its clock, so the frame it has read lies up to that much past an
    //     estimate made from its clock;
    //   - kWriteAllowanceUs plus the round trip of the position query (at most kMaxRoundTripUs):
    //     the time the write takes to be applied. It passes the server's main thread, which runs
    //     at normal (not real-time) priority: with every core busy, 150 rewrites took 0,17 ms to
    //     be applied in the median, up to 1 ms in 90 % and up to 7,9 ms at worst, while their
    //     position queries had answered in 0,1 to 0,2 ms. The query's own round trip therefore
    //     says little about the write's; 1,5 ms plus the round trip, less the 1 ms the sink
    //     renders ahead, let 2 of those 150 arrive late.
    static constexpr int kWriteAllowanceUs = 10000;
    static constexpr int kMaxRoundTripUs = 20000;
    static constexpr int kMaxSinkLatencyUs = 50000;
    // How far after the estimated frame being read a rewrite starts, for a sink configured for
    // `sinkLatencyUs` and a position query that took `roundTripUs`.
    static qint64 rewriteMarginUs(qint64 sinkLatencyUs, qint64 roundTripUs);
    // Silence added between a faded sound and its replacement in another format (on another
    // stream), so that they never overlap.
    static constexpr int kFormatChangeGapMs = 10;

    // The output on `connection` (which it keeps).
    explicit PulseOutput(std::unique_ptr<PulseConnection> connection, int queueMs = kQueueMs);
    ~PulseOutput() override;

    Kind kind() const override { return Kind::PulseAudio; }
    bool play(const std::shared_ptr<const DecodedAudio> &audio, const Playback &playback = Playback{}) override;
    void pump() override;
    bool busy() const override;
    bool healthy() const override;

private:
    struct Snapshot
    {
        qint64 frame; // stream frame at which `mixer` was about to render
        SoundMixer mixer;
    };
    struct Stream
    {
        std::unique_ptr<PulseStream> pulse;
        SoundFormat format;
        SoundMixer mixer;
        std::deque<Snapshot> snapshots;
        qint64 padLeft = 0; // frames of silence still to write after the mixer fell silent
        qint64 rewriteMargin = 0; // frames between the frame read and the last rewrite's start
        bool retiring = false;
        QElapsedTimer sinceWrite;
        std::vector<float> buffer;
    };

    std::unique_ptr<Stream> open(SoundFormat format);
    // Renders `frames` frames of the stream's mixer into its buffer (silence past a format change).
    static void render(Stream &stream, qint64 frames);
    // Tops the queue up. False when the stream has failed.
    bool feed(Stream &stream);
    // Writes the queue again from a little after the frame being read, with `audio` (null:
    // silence) replacing the sound as `playback` says. The mixer decides the replacement at the
    // rewrite's first frame, and every state kept from there on carries that decision, so that a
    // later rewrite renders the same frames again. `replaced`, when given, receives where the
    // replaced sound stands when the next one would start (for a same-moment start on another
    // stream). False when nothing queued can be taken back (the queue has run dry, or the server
    // did not answer in time): the caller then lets the mixer decide at the end of the queue.
    bool rewrite(Stream &stream, const std::shared_ptr<const DecodedAudio> &audio, const Playback &playback,
                 std::optional<SoundMoment> *replaced = nullptr);
    qint64 queuedFrames(const Stream &stream) const;

    std::unique_ptr<PulseConnection> m_connection; // outlives the streams
    int m_queueMs;
    std::vector<std::unique_ptr<Stream>> m_streams; // the last one is current
};

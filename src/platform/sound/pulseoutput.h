#pragma once
// Output straight to a PulseAudio server: one stream per format, fed by the control thread, with a
// deep queue (kQueueMs) so that a feeder thread scheduled late on a busy machine cannot let it run
// dry. The depth costs nothing in switching time: a replacing sound is written over the queue
// from kRewriteMarginMs after the frame the server reads now, so the old sound falls silent a few
// milliseconds after the call (margin plus the mixer's fade).
//
// To write the queue again, the output keeps the mixer's state at the start of every block it
// wrote: it goes back to the state at the rewrite point, renders on to that point, and renders the
// new future from there.

#include "platform/sound/audiooutput.h"

#include <QElapsedTimer>

#include <deque>
#include <memory>
#include <vector>

class PulseConnection;
class PulseStream;

class PulseOutput : public AudioOutput
{
public:
    static constexpr int kQueueMs = 300;
    // The server asks for more in steps of kRequestMs, and its sink renders up to that far ahead
    // of the frame it reports. The rewrite starts kRewriteMarginUs plus the round trip of the
    // position query after the frame being read: the write takes about as long to reach the
    // server's reading thread as the query's answer took, and a busy server answers slowly. A
    // rewrite that arrives after the server has read past its start shows as a step in the old
    // sound (a click), so the margin grows with the measured delay rather than being guessed.
    static constexpr int kRequestMs = 1;
    static constexpr int kRewriteMarginUs = 1500;
    static constexpr int kMaxRoundTripUs = 20000;
    // Silence added between a faded sound and its replacement in another format (on another
    // stream), so that they never overlap.
    static constexpr int kFormatChangeGapMs = 10;

    // The output on `connection` (which it keeps).
    explicit PulseOutput(std::unique_ptr<PulseConnection> connection, int queueMs = kQueueMs);
    ~PulseOutput() override;

    Kind kind() const override { return Kind::PulseAudio; }
    bool play(const std::shared_ptr<const DecodedAudio> &audio) override;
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
    // silence) replacing the sound. False when nothing queued can be taken back (the queue has
    // run dry, or the server did not answer in time): the caller then lets the mixer decide at the
    // end of the queue.
    bool rewrite(Stream &stream, const std::shared_ptr<const DecodedAudio> &audio);
    qint64 queuedFrames(const Stream &stream) const;

    std::unique_ptr<PulseConnection> m_connection; // outlives the streams
    int m_queueMs;
    std::vector<std::unique_ptr<Stream>> m_streams; // the last one is current
};

#pragma once
// Output through Qt's audio sink in push mode: the fallback where neither PipeWire nor PulseAudio
// is reached directly (other systems, ALSA only, a build without their client libraries). Qt's sink
// cannot take back what it has queued, so a replaced sound plays out the sink's buffer (about
// kBufferMs) before the mixer's fade. One sink per format is kept open in a StreamPool (those of
// the preloaded recordings opened ahead), so that changing format does not wait for a new stream
// to start.
//
// An open sink is kept fed, with silence when nothing sounds: it never runs dry. Qt's sink drains
// a stream that ran dry, and PipeWire's PulseAudio server then plays what is written to that
// stream later only in part or not at all.

#include "platform/sound/audiooutput.h"
#include "platform/sound/streampool.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <memory>
#include <vector>

class QAudioSink;
class QIODevice;

class QtSinkOutput : public AudioOutput
{
public:
    // The queue asked of the sink. With a PulseAudio null sink on a two-core virtual machine, 10
    // and 15 ms dropped out several times a minute, 30 and 50 ms now and then; 60 ms played clean.
    static constexpr int kBufferMs = 60;
    // Silence added between a faded sound and its replacement in another format (on another
    // sink): what a sink holds beyond its queue (the server's own latency) is not known here, and
    // the two sounds must never overlap.
    static constexpr int kFormatChangeGapMs = 30;

    // Null when Qt sees no audio output device (asking may take as long as the system's audio
    // layer needs: call it off the window thread).
    static std::unique_ptr<QtSinkOutput> open(int bufferMs = kBufferMs);
    ~QtSinkOutput() override;

    Kind kind() const override { return Kind::QtSink; }
    bool play(const std::shared_ptr<const DecodedAudio> &audio, const Playback &playback = Playback{}) override;
    // Opens a sink for each format ahead, so that the first sound in it is not cut by the time
    // the server takes to set the new stream up.
    void prepare(const std::vector<SoundFormat> &formats) override;
    void pump() override;
    // Sinks kept open at most (one per format); beyond that the one unused longest is closed.
    static constexpr int kMaxStreams = 4;
    // While a sink is open (fed with silence between the sounds).
    bool busy() const override;
    // kPumpMs while a sound plays, kIdlePumpMs while the sinks are only kept fed with silence.
    int pumpIntervalMs() const override;
    static constexpr int kIdlePumpMs = 20;
    bool healthy() const override { return true; }

private:
    struct Stream
    {
        std::unique_ptr<QAudioSink> sink;
        QIODevice *io = nullptr;
        QAudioFormat format;
        SoundMixer mixer;
        bool retiring = false;
        QElapsedTimer sinceWrite;
        std::vector<float> buffer;
        QByteArray pending; // bytes the sink did not take last time
    };
    struct Disposed
    {
        std::unique_ptr<QAudioSink> sink;
        QElapsedTimer since;
    };

    QtSinkOutput() = default;
    std::unique_ptr<Stream> openStream(SoundFormat format);
    // The open sink of `format`, opened now if there is none. Null when it cannot be opened.
    Stream *streamFor(SoundFormat format);
    static bool feed(Stream &stream);
    static bool streamHealthy(const Stream &stream);
    static qint64 queuedFrames(const Stream &stream);
    void dispose(std::unique_ptr<QAudioSink> sink);
    void reap(bool all);

    QAudioDevice m_device;
    int m_bufferMs = kBufferMs;
    StreamPool<Stream, kMaxStreams> m_streams;
    std::vector<Disposed> m_disposed;                // stopped sinks waiting to be deleted
};

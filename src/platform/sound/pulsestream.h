#pragma once
// A PulseAudio playback stream of 32-bit float frames whose queued audio can be rewritten.
//
// Qt's audio sink cannot take back what it has queued, so a sound that is replaced keeps playing
// for the whole buffer. This stream keeps a long queue (no dropouts when a thread is scheduled
// late) and still lets a new sound take over within a few milliseconds: the writer asks the server
// where it reads now and writes again over the queued frames from a little after that point.
//
// Not thread-safe: one thread uses a connection and its streams. Every call returns at once
// except connect(), openStream() and readPosition(), which wait for the server's answer (a local
// round trip), for at most the limit given (openStream(): a second, readPosition(): 20 ms).

#include <QString>

#include <memory>
#include <optional>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

class PulseStream;

// One connection to the default PulseAudio server, with its own event thread.
class PulseConnection
{
public:
    // Null when no server accepts the connection and tells its name within `timeoutMs`; `refused`
    // (if given) tells then whether none listens (true) or one listens but did not answer in time
    // (false).
    static std::unique_ptr<PulseConnection> connect(int timeoutMs, bool *refused = nullptr);
    ~PulseConnection();

    // The server's name as it reports it ("pulseaudio", or a compatible server's own name).
    QString serverName() const { return m_serverName; }
    bool healthy() const;

    // A stream to the default sink. `queueMs` is the queue kept ahead of the ear, `requestMs` the
    // granularity in which the server asks for more (and how far the sink renders ahead). Null when
    // the server refuses the stream.
    std::unique_ptr<PulseStream> openStream(int sampleRate, int channels, int queueMs, int requestMs);

private:
    PulseConnection() = default;
    friend class PulseStream;
    // Waits (the lock held) until `done` is true; false when the connection fails or `timeoutMs`
    // pass first.
    template<typename Done>
    bool waitFor(Done done, int timeoutMs);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    QString m_serverName;
};

class PulseStream
{
public:
    ~PulseStream();

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    // Frames the server has granted as the queue.
    qint64 queueFrames() const { return m_queueFrames; }
    // Frames that may be written now without exceeding the queue.
    qint64 writableFrames() const;
    // Frame index (counted from the stream's start) that the next write without seek fills.
    qint64 writePosition() const { return m_written; }
    // Writes `count` frames starting at frame writePosition() + `seek`. A negative seek writes over
    // queued frames; the caller writes at least up to the old write position, because queued
    // frames after the new write position would still be played. Afterwards writePosition() is
    // the frame after the last one written. False when the stream failed.
    bool write(const float *frames, qint64 count, qint64 seek = 0);
    // The frame the server reads next, asked now and corrected for the answer's age. Nullopt when
    // the server did not answer. `roundTripUs`, when given, receives how long the answer took;
    // `sinkLatencyUs` the latency the sink is configured for: it renders in blocks up to that far
    // ahead of its clock, so the frame actually read may lie up to that much past the estimate.
    std::optional<qint64> readPosition(qint64 *roundTripUs = nullptr, qint64 *sinkLatencyUs = nullptr);
    bool healthy() const;

private:
    friend class PulseConnection;
    PulseStream() = default;

    PulseConnection *m_connection = nullptr;
    pa_stream *m_stream = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_queueFrames = 0;
    qint64 m_written = 0;
};

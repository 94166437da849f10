#pragma once
// Sound output: WAV recordings decoded with libsndfile into memory and played at their own sample
// rate and channel count (32-bit float samples, so 16- and 24-bit recordings reach the sound
// server unchanged), through a PulseAudio stream or one QAudioSink in push mode (see below).
//
// The output is fed from a thread of its own, so that a window that is busy for a while (writing a
// result file, drawing charts) cannot starve it. The window thread decodes and keeps the cache; it
// hands the feeder immutable decoded recordings through queued calls, and nothing else is shared.
//
// Where a PulseAudio server answers, the feeder writes to it directly: a long queue (60 ms) keeps
// the sound from dropping out when a thread is scheduled late, and a replacing sound is written
// over that queue from a few milliseconds after the frame being played, so the old one falls
// silent within about 9 ms. Qt's audio sink, used elsewhere (other systems, or a compatible
// server such as PipeWire's, where the rewrite came too late now and then and clicked), cannot
// take back queued audio: there a replaced sound plays out the sink's buffer (about 45 ms)
// before it fades. bench_playwav measures both the switching time and dropouts.

#include "platform/sound.h"

#include <QAudioFormat>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>

struct DecodedAudio;
class SinkFeeder;
class QThread;

class WavPlayer : public QObject, public SoundOutput
{
    Q_OBJECT
public:
    // The queue kept ahead of the ear, requested in ms. Through Qt's sink it is also how long a
    // replaced sound goes on (PulseAudio grants about three quarters of it there). With a
    // PulseAudio null sink on a two-core virtual machine, 10 and 15 ms dropped out several times
    // a minute, 30 and 50 ms now and then; 60 ms played clean in every run.
    static constexpr int defaultBufferMs = 60;

    enum class Route {
        Automatic, // straight to a PulseAudio server when one answers, else through Qt's sink
        QtSink,    // always through Qt's sink
    };

    explicit WavPlayer(QObject *parent = nullptr, int bufferMs = defaultBufferMs, Route route = Route::Automatic);
    ~WavPlayer() override;

    // Returns at once. The sound playing goes on for a few milliseconds (through Qt's sink: for
    // what the sink holds), fades out over fadeMs and the new one starts right after, from its
    // first sample, unaltered. A recording with no samples just stops the sound playing. A missing or
    // undecodable file plays the alert instead; without any audio output device nothing is heard
    // and nothing fails.
    void playWav(const QString &path) override;
    // Decodes the recordings ahead; recordings that were preloaded before and are not in this list
    // are dropped. Files that cannot be decoded are skipped here (playWav gives the alert later).
    void preload(const QStringList &paths) override;
    // A short tone (0,12 s, 880 Hz, -20 dBFS, 5 ms ramps) through the same output, replacing the
    // sound playing: QApplication::beep() is silent on most Linux desktops, and a tone in the
    // listener's headphones is what tells that a recording is missing. Only when there is no audio
    // output at all, QApplication::beep() is called instead.
    void alert() override;

    // Fade applied to a sound that is replaced, in milliseconds.
    static constexpr int fadeMs = 4;
    // The alert tone.
    static constexpr double alertHz = 880.0;
    static constexpr int alertMs = 120;
    static constexpr double alertLevel = 0.1;

private:
    enum class StartResult { Started, NoDevice, Unsupported };

    // What identifies the content of a file without reading it. A file replaced under the same
    // name (also by a rename, which keeps size and modification time) gets a new status-change time.
    struct FileStamp
    {
        bool isFile = false;
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const FileStamp &other) const
        {
            return isFile == other.isFile && size == other.size && modified == other.modified
                   && changed == other.changed;
        }
    };
    static FileStamp stampOf(const QString &path);

    struct CacheEntry
    {
        FileStamp stamp;
        std::shared_ptr<const DecodedAudio> audio;
        bool preloaded = false;
        quint64 lastUse = 0;
    };

    // The decoded recording at `path` (cleaned), from the cache when the file is unchanged,
    // otherwise decoded now and kept. Null when it cannot be decoded.
    std::shared_ptr<const DecodedAudio> recording(const QString &path);
    // The cached recording for `path` if `stamp` still matches, else null.
    std::shared_ptr<const DecodedAudio> cached(const QString &path, const FileStamp &stamp);
    void keep(const QString &path, const FileStamp &stamp, std::shared_ptr<const DecodedAudio> audio,
              bool preloaded);
    void dropOldRecordings();
    // Sends `audio` to the feeder, unless there is no output device or it refuses the format.
    StartResult start(const std::shared_ptr<const DecodedAudio> &audio);
    std::shared_ptr<const DecodedAudio> alertTone(int sampleRate, int channels);

    QHash<QString, CacheEntry> m_cache;
    quint64 m_useCounter = 0;
    std::shared_ptr<const DecodedAudio> m_alertTone;
    int m_lastRate = 0;     // format of the sound sent last, for the alert tone
    int m_lastChannels = 0;
    QThread *m_thread = nullptr;
    SinkFeeder *m_feeder = nullptr;
};

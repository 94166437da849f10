#pragma once
// Sound output: WAV recordings decoded with libsndfile into memory (RecordingCache) and played at
// their own sample rate and channel count (32-bit float samples, so 16- and 24-bit recordings
// reach the sound server unchanged) through the device-free SoundMixer and one AudioOutput:
//   - PipeWire, natively, where its server answers: the mixer runs in the stream's real-time
//     callback with a small quantum, so a replacing sound is heard within a few milliseconds;
//   - PulseAudio, directly, where that server answers: a deep queue that a replacing sound writes
//     over from a few milliseconds after the frame being played;
//   - Qt's audio sink otherwise, where a replaced sound plays on for the sink's buffer.
// bench_playwav measures the switching time and dropouts of each.
//
// The window thread only looks up the decoded recording and hands it to a control thread of the
// player's own; it never asks the sound server anything and never waits for it. The control
// thread chooses the output (probing the servers with time limits), feeds it and closes it. A
// server that is frozen costs at most the probe's limit on the control thread, and the player is
// still closed within a few seconds.

#include "platform/sound/audiooutput.h"
#include "platform/sound/recordingcache.h"
#include "platform/sound/sound.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

struct DecodedAudio;
class SoundEngine;
class QThread;

class WavPlayer : public QObject, public SoundOutput
{
    Q_OBJECT
public:
    enum class Route {
        Automatic, // PipeWire where it answers, else PulseAudio itself, else Qt's sink
        QtSink,    // always through Qt's sink
    };

    explicit WavPlayer(QObject *parent = nullptr, Route route = Route::Automatic);
    ~WavPlayer() override;

    // Returns at once. The sound playing fades out over SoundMixer::fadeMs within a few
    // milliseconds (through Qt's sink: after what the sink holds) and the new one starts right
    // after, from its first sample, unaltered. A recording with no samples just stops the sound
    // playing. A missing or undecodable file plays the alert instead; without any audio output
    // nothing is heard and nothing fails.
    void playWav(const QString &path) override;
    // The same, as `playback` says (see SoundMixer): the same-moment position is taken where the
    // mixer renders, so it is the frame the replaced sound has reached, whatever the delay between
    // this call and the output.
    void playWavAt(const QString &path, const Playback &playback) override;
    // Returns at once and decodes the recordings ahead, off the window thread (a playWav of one
    // still being decoded waits for that one); recordings that were preloaded before and are not
    // in this list are dropped. Files that cannot be decoded are skipped here (playWav gives the
    // alert later).
    void preload(const QStringList &paths) override;
    // A short tone (0,12 s, 880 Hz, -20 dBFS, 5 ms ramps) through the same output, replacing the
    // sound playing: QApplication::beep() is silent on most Linux desktops, and a tone in the
    // listener's headphones is what tells that a recording is missing. Only when there is no audio
    // output at all, QApplication::beep() is called instead.
    void alert() override;
    // From the decoded recording (the preloaded set's are at hand).
    qint64 durationMs(const QString &path) override;

    // Plays audio the program made itself (a calibration signal; see DecodedAudio::loops), as
    // playWav plays a recording. Null or no frames: the sound playing stops.
    void playDecoded(const std::shared_ptr<const DecodedAudio> &audio);

    // The output the control thread has chosen; nullopt until it has found one.
    std::optional<AudioOutput::Kind> outputKind() const;

    static constexpr double alertHz = 880.0;
    static constexpr int alertMs = 120;
    static constexpr double alertLevel = 0.1;
    // The alert tone at this rate and channel count.
    static std::shared_ptr<const DecodedAudio> alertTone(int sampleRate, int channels);

private:
    void start(const std::shared_ptr<const DecodedAudio> &audio, bool isAlert, const Playback &playback = Playback{});

    RecordingCache m_cache;
    std::shared_ptr<const DecodedAudio> m_alertTone;
    int m_lastRate = 0; // format of the sound sent last, for the alert tone
    int m_lastChannels = 0;
    QThread *m_thread = nullptr;
    SoundEngine *m_engine = nullptr;
};

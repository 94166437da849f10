#pragma once
// One way of getting the mixer's frames to the sound server. Each output class (PipeWire stream,
// PulseAudio stream, Qt's audio sink) owns its streams and their mixers; OutputChooser
// (outputchooser.h) picks one by which server answers. All calls come from one thread, the
// player's control thread (never the window thread), and return within a few milliseconds unless
// noted: a server that does not answer costs at most the probe's limit, once.

#include "platform/sound/soundmixer.h"

#include <QString>
#include <memory>
#include <vector>

struct DecodedAudio;

class AudioOutput
{
public:
    enum class Kind { PipeWire, PulseAudio, QtSink };

    virtual ~AudioOutput() = default;
    virtual Kind kind() const = 0;
    // Replaces the sound playing by `audio` (null: fades it out): in the same format within the
    // mixer's fade, in another one on a new stream once the old one has faded; `playback` as
    // SoundMixer::play takes it. A same-moment start continues where the replaced sound stands in
    // the mixer that renders it (sample-exact on one stream; across formats, as the old stream
    // tells its position). False when this format cannot be played here (the caller plays the
    // alert) or the output has failed.
    virtual bool play(const std::shared_ptr<const DecodedAudio> &audio, const Playback &playback = Playback{}) = 0;
    // The formats that the next sounds will have (those of the recordings just preloaded): an
    // output whose streams take long to set up prepares them now.
    virtual void prepare(const std::vector<SoundFormat> &formats) { (void)formats; }
    // Called every kPumpMs while busy(): tops up queues, closes replaced streams, frees what the
    // real-time side let go of.
    virtual void pump() = 0;
    virtual bool busy() const = 0;
    // How often pump() is wanted now.
    virtual int pumpIntervalMs() const { return kPumpMs; }
    // False once the connection to the server is lost; the player then looks for an output anew.
    virtual bool healthy() const = 0;

    static constexpr int kPumpMs = 2;
};

QString audioOutputName(AudioOutput::Kind kind);

// Asks for real-time scheduling at the lowest FIFO level (below the sound servers' own threads)
// for the calling thread, where the system's limits allow it (root, or a real-time limit); else
// the thread stays as it is and false is returned. Children do not inherit it.
bool requestRealTimeScheduling();

// How a sound server answered the probe.
enum class ServerAnswer {
    Answered,
    Absent, // nothing listens: try the next kind of output
    Silent, // something listens but does not answer in time (frozen, swapping): try again later
};

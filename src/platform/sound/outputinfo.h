#pragma once
// What the sound platform can tell about the output a session is heard through: the route the
// player uses, the sound server's default sink with its sample rate, and its output volume. Read
// at a session's start and end for the session record; nothing here ever changes the server.

#include <QString>
#include <optional>

struct SoundOutputDescription
{
    QString route;      // "PipeWire", "PulseAudio", "Qt sink"; empty while no output is chosen yet
    QString sink;       // the server's default sink (its name); empty when not known
    int sampleRate = 0; // the sink's sample rate in Hz; 0 when not known
    std::optional<double> volumeDb; // the sink's volume (average of its channels) in dB
    QString note;       // why what is missing could not be read (Czech); empty when all is known
};

class SoundOutputInfo
{
public:
    virtual ~SoundOutputInfo() = default;
    // Asks the sound server; returns within about a second even when the server does not answer
    // (what could not be read is then missing, with the reason in `note`).
    virtual SoundOutputDescription describeOutput() const = 0;
};

#pragma once
// The real SoundOutputInfo: the route from the player (the output its control thread chose), the
// default sink, its sample rate and volume from the sound server through the PulseAudio protocol
// (which PulseAudio and PipeWire's PulseAudio server both speak). Only reads; the server's
// volume is never changed.

#include "platform/sound/outputinfo.h"

class WavPlayer;

class ServerOutputInfo : public SoundOutputInfo
{
public:
    // `player` may be null (no route then). The server gets at most `limitMs` to answer.
    explicit ServerOutputInfo(const WavPlayer *player, int limitMs = 1000);
    SoundOutputDescription describeOutput() const override;

private:
    const WavPlayer *m_player;
    int m_limitMs;
};

// The default sink as the server at $PULSE_SERVER (or the user's) describes it; the route is
// left empty. Without an answer within `limitMs` the note says so.
SoundOutputDescription queryDefaultSink(int limitMs);

#pragma once
// The real routes to the sound servers, in the program's order of preference, for OutputChooser:
// PipeWire natively, PulseAudio directly, Qt's audio sink last. Which of them exist depends on
// the client libraries the program was built with.

#include "platform/sound/outputchooser.h"

#include <vector>

// `qtSinkOnly`: every sound goes through Qt's sink; PulseAudio is still asked first, so that a
// server that does not answer is not handed to Qt's audio layer (which would wait for it for
// half a minute).
std::vector<SoundRoute> soundRoutes(bool qtSinkOnly);

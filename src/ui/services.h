#pragma once
// What a window may reach besides its own controls: the workspace, the session record and the
// platform services. Windows never reach each other; the flows in src/app connect them.

#include "core/workspace/participantclaim.h"

#include <functional>

class Workspace;
struct SessionState;
class MessageService;
class SoundOutput;
class Clock;
class SoundOutputInfo;

struct Services
{
    Workspace &workspace;
    SessionState &session;
    MessageService &messages;
    SoundOutput &sound;
    Clock &clock;
    // What the sound server tells about the output, for the session record; null: nothing known.
    const SoundOutputInfo *outputInfo = nullptr;
    // This machine's name, this process and the time, as a participant number's claim holds them.
    std::function<ClaimContext()> thisProcess = ClaimContext::thisProcess;
};

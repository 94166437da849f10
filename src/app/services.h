#pragma once
// The services the program makes at start-up: the workspace, the session record and the platform
// services. Only the application holds them all; it hands each window and flow the ones it uses.

#include "core/workspace/participantclaim.h"

#include <functional>

class Workspace;
struct SessionState;
class MessageService;
class SoundOutput;
class Clock;
class CalibrationSound;
class SoundOutputInfo;
class WaveformSource;

struct Services
{
    Workspace &workspace;
    SessionState &session;
    MessageService &messages;
    SoundOutput &sound;
    Clock &clock;
    CalibrationSound &calibration; // the calibration signals, through the same sound output
    // What the sound server tells about the output, for the session record; null: nothing known.
    const SoundOutputInfo *outputInfo = nullptr;
    // This machine's name, this process and the time, as a participant number's claim holds them.
    std::function<ClaimContext()> thisProcess = ClaimContext::thisProcess;
    // Makes the outlines the listening aids' strip draws; null: the strip draws none.
    WaveformSource *waveforms = nullptr;
};

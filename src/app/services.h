#pragma once
// The services the program makes at start-up: the workspace, the session record and the platform
// services. Only the application holds them all; it hands each window and flow the ones it uses.

class Workspace;
struct SessionState;
class MessageService;
class SoundOutput;
class Clock;
class CalibrationSound;

struct Services
{
    Workspace &workspace;
    SessionState &session;
    MessageService &messages;
    SoundOutput &sound;
    Clock &clock;
    CalibrationSound &calibration; // the calibration signals, through the same sound output
};

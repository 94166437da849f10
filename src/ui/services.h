#pragma once
// What a window may reach besides its own controls: the workspace, the session record and the
// platform services. Windows never reach each other; the flows in src/app connect them.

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

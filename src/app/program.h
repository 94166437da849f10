#pragma once
// The running program: the workspace at a root fixed at start, the real services, the ten
// windows and their flows. main() and the start-up benchmark build it the same way.

#include "app/application.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/qtmessages.h"
#include "platform/sound/calibrationplayer.h"
#include "platform/sound/serveroutputinfo.h"
#include "platform/sound/wavplayer.h"
#include "platform/sound/waveformreader.h"
#include "app/services.h"

#include <memory>

class Program
{
public:
    // Needs a QApplication. `root` is the workspace folder (main() passes the current directory
    // or the folder the operator chose). Creates the windows (the readiness check runs now) and
    // shows the main window; closing the main window quits the application.
    explicit Program(const QString &root);
    ~Program();
    Windows &windows() { return m_application->windows(); }

private:
    Workspace m_workspace;
    SessionState m_session;
    QtMessageService m_messages;
    WavPlayer m_sound;
    CalibrationPlayer m_calibration;
    ServerOutputInfo m_outputInfo { &m_sound };
    SystemClock m_clock;
    WaveformReader m_waveforms;
    Services m_services;
    std::unique_ptr<Application> m_application;
};

#pragma once
// The whole program on a temporary workspace with fake services: the ten windows created in
// order with their flows, reachable by their names. Build the workspace fixture first, then call
// start().

#include "app/application.h"
#include "ui/backupwindow.h"
#include "ui/mainwindow.h"
#include "app/services.h"
#include "fakeservices.h"
#include "fakewaveforms.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <memory>

struct AppFixture
{
    TempWorkspace ws;
    std::unique_ptr<Workspace> workspace;
    SessionState session;
    FakeMessages messages;
    FakeSound sound;
    FakeClock clock;
    FakeCalibration calibration;
    FakeOutputInfo outputInfo;
    FakeWaveforms waveforms;
    std::unique_ptr<Services> services;
    std::unique_ptr<Application> application;
    Windows *forms = nullptr;

    // Creates the windows as program start does (the readiness check runs now).
    Windows &start()
    {
        workspace = std::make_unique<Workspace>(ws.root());
        services = std::make_unique<Services>(Services { *workspace, session, messages, sound, clock, calibration,
            &outputInfo, [] { return fixedProcess(); }, &waveforms });
        application = std::make_unique<Application>(*services);
        forms = &application->windows();
        return *forms;
    }

    // "Zálohovat" on the backup window, and the backup's end: it runs off the window thread and
    // shows its outcome when it is done. False when it has not ended within a minute.
    [[nodiscard]] bool confirmBackup()
    {
        forms->backupWindow->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        QElapsedTimer waited;
        waited.start();
        while (application->backup().backupRunner().isRunning() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        return !application->backup().backupRunner().isRunning();
    }
};

#pragma once
// The whole program on a temporary workspace with fake services: the ten windows created in
// order, reachable by their names. Build the workspace fixture first, then call start().

#include "app/services.h"
#include "ui/mainwindow.h"
#include "fakeservices.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"

#include <memory>

struct AppFixture
{
    TempWorkspace ws;
    std::unique_ptr<Workspace> workspace;
    SessionState session;
    FakeMessages messages;
    FakeSound sound;
    FakeClock clock;
    std::unique_ptr<Services> services;
    std::unique_ptr<Windows> forms;

    // Creates the windows as program start does (the readiness check runs now).
    Windows &start()
    {
        workspace = std::make_unique<Workspace>(ws.root());
        services = std::make_unique<Services>(Services{*workspace, session, messages, sound, clock});
        forms = createWindows(*services);
        return *forms;
    }
};

#pragma once
// The ten windows and the flows between them, wired together: every intent a window announces
// reaches the flow that knows what comes next. Program start and the tests build it the same way.
// Each flow is handed only the windows and services it uses; the whole registry stays here.

#include "app/backupflow.h"
#include "app/preparationflow.h"
#include "app/questionnaireflow.h"
#include "app/recordingcheckflow.h"
#include "app/sessionflow.h"
#include "app/studysummaryflow.h"
#include "app/testdatareadiness.h"
#include "app/windows.h"

#include <memory>

struct Services;

class Application
{
public:
    // Creates the windows in their fixed order, shows the state of the test data on the main
    // window and connects the flows. Nothing is shown.
    explicit Application(Services &services);
    ~Application();

    Windows &windows() { return *m_windows; }
    SessionFlow &session() { return *m_session; }
    PreparationFlow &preparation() { return *m_preparation; }
    QuestionnaireFlow &questionnaires() { return *m_questionnaires; }
    BackupFlow &backup() { return *m_backup; }
    StudySummaryFlow &studySummary() { return *m_studySummary; }
    RecordingCheckFlow &recordingCheck() { return *m_recordingCheck; }
    // Whether the test data are ready, as the main window shows it.
    const TestDataReadiness &testDataReadiness() const { return m_testDataReadiness; }

private:
    TestDataReadiness m_testDataReadiness;
    std::unique_ptr<Windows> m_windows;
    std::unique_ptr<SessionFlow> m_session;
    std::unique_ptr<PreparationFlow> m_preparation;
    std::unique_ptr<QuestionnaireFlow> m_questionnaires;
    std::unique_ptr<BackupFlow> m_backup;
    std::unique_ptr<StudySummaryFlow> m_studySummary;
    std::unique_ptr<RecordingCheckFlow> m_recordingCheck;
};

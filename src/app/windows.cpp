#include "app/windows.h"

#include "platform/messages.h"
#include "ui/backupwindow.h"
#include "ui/mainwindow.h"
#include "ui/orderreview.h"
#include "ui/preparationwindow.h"
#include "ui/questionnairecharts.h"
#include "ui/questionnaireform.h"
#include "ui/ratingscreen.h"
#include "ui/resultsviewer.h"
#include "app/services.h"
#include "ui/recordingcheckwindow.h"
#include "ui/studysummarywindow.h"
#include "ui/testlist.h"
#include "ui/tutorialwindow.h"

Windows::Windows() = default;

Windows::~Windows()
{
    // Destroy in the reverse order of creation.
    recordingCheckWindow.reset();
    studySummaryWindow.reset();
    testList.reset();
    backupWindow.reset();
    orderReview.reset();
    questionnaireCharts.reset();
    questionnaireForm.reset();
    resultsViewer.reset();
    tutorialWindow.reset();
    preparationWindow.reset();
    ratingScreen.reset();
    mainWindow.reset();
}

std::unique_ptr<Windows> createWindows(Services &services)
{
    auto windows = std::make_unique<Windows>();
    windows->mainWindow = std::make_unique<MainWindow>();
    windows->ratingScreen = std::make_unique<RatingScreen>(services.messages);
    windows->preparationWindow = std::make_unique<PreparationWindow>();
    windows->tutorialWindow = std::make_unique<TutorialWindow>(services.workspace, services.sound, services.messages);
    windows->resultsViewer = std::make_unique<ResultsViewer>();
    windows->questionnaireForm = std::make_unique<QuestionnaireForm>(services.messages);
    windows->questionnaireCharts = std::make_unique<QuestionnaireCharts>();
    windows->orderReview = std::make_unique<OrderReview>();
    windows->backupWindow = std::make_unique<BackupWindow>();
    windows->testList = std::make_unique<TestList>();
    windows->studySummaryWindow = std::make_unique<StudySummaryWindow>();
    windows->recordingCheckWindow = std::make_unique<RecordingCheckWindow>();
    return windows;
}

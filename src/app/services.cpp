/*
 * Builds the set of windows and takes it down again. createWindows() allocates the registry first,
 * then fills it window by window, handing each constructor the services and the registry itself,
 * through which a window can reach the others. The destructor empties it from the last window
 * created back to the main one.
 */
#include "app/services.h"

#include "ui/mainwindow.h"
#include "ui/backupwindow.h"
#include "ui/preparationwindow.h"
#include "ui/orderreview.h"
#include "ui/questionnairecharts.h"
#include "ui/resultsviewer.h"
#include "ui/testlist.h"
#include "ui/ratingscreen.h"
#include "ui/questionnaireform.h"
#include "ui/tutorialwindow.h"

Windows::Windows() = default;

// Defined here, where the window classes are complete, as unique_ptr needs in order to delete
// them.
Windows::~Windows()
{
    // Destroy in the reverse order of creation.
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
    auto forms = std::make_unique<Windows>();
    // A pointer is set only after its window's constructor returns, so during this call the whole
    // registry is still null.
    forms->mainWindow = std::make_unique<MainWindow>(services, *forms);
    forms->ratingScreen = std::make_unique<RatingScreen>(services, *forms);
    forms->preparationWindow = std::make_unique<PreparationWindow>(services, *forms);
    forms->tutorialWindow = std::make_unique<TutorialWindow>(services, *forms);
    forms->resultsViewer = std::make_unique<ResultsViewer>(services, *forms);
    forms->questionnaireForm = std::make_unique<QuestionnaireForm>(services, *forms);
    forms->questionnaireCharts = std::make_unique<QuestionnaireCharts>(services, *forms);
    forms->orderReview = std::make_unique<OrderReview>(services, *forms);
    forms->backupWindow = std::make_unique<BackupWindow>(services, *forms);
    forms->testList = std::make_unique<TestList>(services, *forms);
    return forms;
}

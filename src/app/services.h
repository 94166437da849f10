#pragma once
// What every window reaches: the workspace, the session record and the platform services, plus
// the ten windows themselves (created once, in order, living until the program ends).

#include <memory>

class Workspace;
struct SessionState;
class MessageService;
class SoundOutput;
class Clock;

class MainWindow;
class RatingScreen;
class PreparationWindow;
class TutorialWindow;
class ResultsViewer;
class QuestionnaireForm;
class QuestionnaireCharts;
class OrderReview;
class BackupWindow;
class TestList;

struct Services
{
    Workspace &workspace;
    SessionState &session;
    MessageService &messages;
    SoundOutput &sound;
    Clock &clock;
};

struct Windows
{
    Windows();
    ~Windows();
    std::unique_ptr<MainWindow> mainWindow;   // main window
    std::unique_ptr<RatingScreen> ratingScreen;   // rating screen
    std::unique_ptr<PreparationWindow> preparationWindow;   // sample preparation
    std::unique_ptr<TutorialWindow> tutorialWindow;   // tutorial
    std::unique_ptr<ResultsViewer> resultsViewer;   // results viewer
    std::unique_ptr<QuestionnaireForm> questionnaireForm;   // pre-test questionnaire
    std::unique_ptr<QuestionnaireCharts> questionnaireCharts;   // questionnaire charts
    std::unique_ptr<OrderReview> orderReview;   // presentation order review
    std::unique_ptr<BackupWindow> backupWindow;   // backup
    std::unique_ptr<TestList> testList; // test list
};

// Creates the ten windows in their fixed order; the main window's readiness check runs while it
// is created. Nothing is shown.
std::unique_ptr<Windows> createWindows(Services &services);

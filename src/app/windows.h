#pragma once
// The ten windows, created once at start-up in their fixed order and living until the program
// ends. Only the application reaches them here and hands each flow the windows it uses; no
// window or flow receives this registry.

#include <memory>

struct Services;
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
class StudySummaryWindow;
class RecordingCheckWindow;

struct Windows
{
    Windows();
    ~Windows();
    std::unique_ptr<MainWindow> mainWindow;                   // Form1
    std::unique_ptr<RatingScreen> ratingScreen;               // Form2
    std::unique_ptr<PreparationWindow> preparationWindow;     // Form3
    std::unique_ptr<TutorialWindow> tutorialWindow;           // Form4
    std::unique_ptr<ResultsViewer> resultsViewer;             // Form5
    std::unique_ptr<QuestionnaireForm> questionnaireForm;     // Form6
    std::unique_ptr<QuestionnaireCharts> questionnaireCharts; // Form7
    std::unique_ptr<OrderReview> orderReview;                 // Form8
    std::unique_ptr<BackupWindow> backupWindow;               // Form9
    std::unique_ptr<TestList> testList;                       // Form10
    std::unique_ptr<StudySummaryWindow> studySummaryWindow;   // Form11
    std::unique_ptr<RecordingCheckWindow> recordingCheckWindow; // Form12
};

// Creates the ten windows in their fixed order. Nothing is shown.
std::unique_ptr<Windows> createWindows(Services &services);

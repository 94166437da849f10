#include "app/application.h"

#include "core/session/aidsettings.h"
#include "platform/messages.h"
#include "core/workspace/workspace.h"
#include "ui/backupwindow.h"
#include "ui/mainwindow.h"
#include "ui/orderreview.h"
#include "ui/preparationwindow.h"
#include "ui/questionnairecharts.h"
#include "ui/questionnaireform.h"
#include "ui/ratingscreen.h"
#include "ui/resultsviewer.h"
#include "app/services.h"
#include "platform/recordings/loudnessmeter.h"
#include "ui/recordingcheckwindow.h"
#include "ui/studysummarywindow.h"
#include "ui/testlist.h"
#include "ui/tutorialwindow.h"

Application::Application(Services &services)
    : m_windows(createWindows(services))
    , m_session(std::make_unique<SessionFlow>(services.workspace, services.session, services.messages, services.sound,
          services.clock, services.outputInfo, services.thisProcess, m_testDataReadiness, *m_windows->questionnaireForm, *m_windows->testList,
          *m_windows->ratingScreen, *m_windows->resultsViewer, *m_windows->questionnaireCharts,
          services.waveforms))
    , m_preparation(std::make_unique<PreparationFlow>(services.workspace, services.messages, services.clock,
          m_testDataReadiness, *m_windows->mainWindow, *m_windows->preparationWindow, *m_windows->orderReview))
    , m_questionnaires(std::make_unique<QuestionnaireFlow>(
          services.workspace, services.messages, *m_windows->resultsViewer, *m_windows->questionnaireCharts))
    , m_backup(std::make_unique<BackupFlow>(
          services.workspace, services.messages, services.clock, *m_windows->backupWindow, *m_questionnaires))
    , m_studySummary(std::make_unique<StudySummaryFlow>(services.workspace.root(), services.messages,
                                                        services.clock, *m_windows->studySummaryWindow))
    , m_recordingCheck(std::make_unique<RecordingCheckFlow>(services.workspace.root(), services.messages,
          services.clock, services.calibration, std::make_shared<LoudnessMeter>(), *m_windows->recordingCheckWindow))
{
    m_preparation->showReadiness(services.workspace.readiness());

    Windows &w = *m_windows;
    SessionFlow *session = m_session.get();
    PreparationFlow *preparation = m_preparation.get();
    QuestionnaireFlow *questionnaires = m_questionnaires.get();
    BackupFlow *backupFlow = m_backup.get();

    MainWindow *main = w.mainWindow.get();
    QObject::connect(main, &MainWindow::sessionRequested, main, [session] { session->start(); });
    QObject::connect(main, &MainWindow::preparationRequested, main, [preparation] { preparation->open(); });
    TutorialWindow *tutorial = w.tutorialWindow.get();
    // The walk-through tells of the listening aids when the study has them on; a settings file
    // that cannot be read is said and leaves them off, as on the rating screen.
    QObject::connect(main, &MainWindow::helpRequested, tutorial,
        [tutorial, &messages = services.messages, root = services.workspace.root()] {
            const ListeningAidSettingsRead aids = readListeningAidSettings(root);
            if (!aids.problem.isEmpty())
                messages.error(aids.problem);
            tutorial->open(aids.settings.aids);
        });
    QObject::connect(main, &MainWindow::questionnaireEvaluationRequested, main,
                     [questionnaires] { questionnaires->evaluate(); });
    QObject::connect(main, &MainWindow::backupRequested, main, [backupFlow] { backupFlow->open(); });
    StudySummaryFlow *studySummary = m_studySummary.get();
    QObject::connect(main, &MainWindow::studySummaryRequested, main, [studySummary] { studySummary->open(); });
    RecordingCheckFlow *recordingCheck = m_recordingCheck.get();
    QObject::connect(main, &MainWindow::recordingCheckRequested, main, [recordingCheck] { recordingCheck->open(); });

    QuestionnaireForm *questionnaire = w.questionnaireForm.get();
    QObject::connect(questionnaire, &QuestionnaireForm::answersGiven, questionnaire,
                     [session](const QuestionnaireAnswers &answers) { session->saveAnswers(answers); });
    TestList *testList = w.testList.get();
    QObject::connect(testList, &TestList::testChosen, testList, [session](int test) { session->chooseTest(test); });
    QObject::connect(testList, &TestList::finishRequested, testList, [session] { session->complete(); });
    RatingScreen *rating = w.ratingScreen.get();
    QObject::connect(rating, &RatingScreen::referenceRequested, rating, [session] { session->playReference(); });
    QObject::connect(rating, &RatingScreen::positionRequested, rating,
                     [session](int position) { session->playPosition(position); });
    QObject::connect(rating, &RatingScreen::repetitionConfirmed, rating,
                     [session](const std::array<int, 5> &positions) { session->confirmRepetition(positions); });
    ListeningAidsFlow *aids = &session->listeningAids();
    QObject::connect(rating, &RatingScreen::testAbandoned, rating, [aids] { aids->leaveTest(); });
    QObject::connect(rating, &RatingWindow::segmentStartRequested, rating, [aids] { aids->setSegmentStart(); });
    QObject::connect(rating, &RatingWindow::segmentEndRequested, rating, [aids] { aids->setSegmentEnd(); });
    QObject::connect(rating, &RatingWindow::segmentClearRequested, rating, [aids] { aids->clearSegment(); });
    QObject::connect(rating, &RatingWindow::segmentDragged, rating,
                     [aids](qint64 fromMs, qint64 toMs) { aids->dragSegment(fromMs, toMs); });
    QObject::connect(rating, &RatingWindow::loopRequested, rating, [aids](bool on) { aids->setLoop(on); });
    QObject::connect(rating, &RatingWindow::keepSegmentRequested, rating,
                     [aids](bool on) { aids->setKeepSegment(on); });

    PreparationWindow *preparationWindow = w.preparationWindow.get();
    QObject::connect(preparationWindow, &PreparationWindow::preparationRequested, preparationWindow,
                     [preparation](const QString &countText, const QVector<SetAssignment> &assignment) {
                         preparation->prepare(countText, assignment);
                     });
    QObject::connect(preparationWindow, &PreparationWindow::currentOrdersRequested, preparationWindow,
                     [preparation] { preparation->showCurrentOrders(); });
    QObject::connect(preparationWindow, &PreparationWindow::recordingCheckRequested, preparationWindow,
                     [recordingCheck] { recordingCheck->open(); });
    OrderReview *review = w.orderReview.get();
    QObject::connect(review, &OrderReview::okPressed, review, [preparation] { preparation->confirmOrders(); });
    QObject::connect(review, &OrderReview::regenerateRequested, review,
                     [preparation](const QString &countText) { preparation->regenerate(countText); });

    BackupWindow *backup = w.backupWindow.get();
    QObject::connect(backup, &BackupWindow::backupRequested, backup, [backupFlow] { backupFlow->backUp(); });
}

// By default members are destroyed in reverse order of declaration, which would end the flows
// before the windows. After this reset the flows' references to windows dangle until the flows are
// destroyed too, so no flow's destructor may touch a window.
Application::~Application()
{
    // The windows go first, so that no signal of a closing window reaches a flow that is gone.
    m_windows.reset();
}

#include "app/sessionflow.h"

#include "app/windowcharts.h"
#include "app/windows.h"
#include "core/results/completion.h"
#include "core/session/sessionlogic.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "core/workspace/orderfile.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sound/sound.h"
#include "platform/widgets/window.h"
#include "ui/questionnairecharts.h"
#include "ui/questionnaireform.h"
#include "ui/ratingscreen.h"
#include "ui/resultsviewer.h"
#include "ui/testlist.h"

SessionFlow::SessionFlow(Services &services, Windows &windows)
    : m_services(services)
    , m_windows(windows)
{
}

void SessionFlow::start()
{
    if (!m_services.session.testDataReady) {
        m_services.messages.inform(QStringLiteral("Testovací data nejsou připravena!"));
        return;
    }
    // A session whose completion was interrupted is offered first: its results are complete in
    // its files, and completing it is the operator's decision (it may be running at another booth).
    for (const int participant : interruptedCompletions(m_services.workspace)) {
        if (!m_services.messages.ask(interruptedCompletionQuestion(participant)))
            continue;
        WindowCharts charts(*m_windows.resultsViewer, *m_windows.questionnaireCharts);
        const Expected<SessionResults> completed
            = completeInterruptedSession(m_services.workspace, participant, charts);
        if (!completed) {
            showProblem(m_services.messages, completed.status());
            return;
        }
        m_windows.resultsViewer->showTest(1);
        showModeless(m_windows.resultsViewer.get());
        return;
    }
    // The files first: when they fail, the windows stay as they are.
    if (Status status = beginSession(m_services.workspace, m_services.session); !status) {
        showProblem(m_services.messages, status);
        return;
    }
    m_windows.ratingScreen->showSessionStart(m_services.session.repetitionCount);
    m_windows.testList->resetForSession();
    m_windows.resultsViewer->clearResults();
    m_windows.questionnaireForm->resetForSession();
    m_windows.questionnaireForm->showQuestionnaire();
}

void SessionFlow::saveAnswers(const QuestionnaireAnswers &answers)
{
    SessionState &state = m_services.session;
    // Written whole: a failed save leaves the empty record of the session start, never a half one.
    // The folder is checked again: it may have been replaced by a link since the session began.
    Status status
        = m_services.workspace.writableFolder(QLatin1String(names::questionnaireFolder()), Workspace::FolderUse::Check);
    if (status)
        status = writeQuestionnaireRecord(m_services.workspace.path(state.questionnaireRecord), answers);
    if (!status) {
        showProblem(m_services.messages, status);
        return;
    }
    state.answers = answers;
    // The questionnaire stays beneath the test list until the session ends.
    m_windows.testList->showTestList();
}

void SessionFlow::chooseTest(int test)
{
    switch (::chooseTest(m_services.session, test)) {
    case TestChoice::AlreadyDone:
        m_services.messages.inform(testAlreadyDoneMessage(test));
        return;
    case TestChoice::NotDue:
        return;
    case TestChoice::Start:
        break;
    }
    SessionState &state = m_services.session;
    if (Status status = beginTest(m_services.workspace, state, test); !status) {
        showProblem(m_services.messages, status);
        return;
    }
    m_services.sound.preload(setRecordings(m_services.workspace, test));
    m_confirmGuard.reset();
    m_windows.ratingScreen->showTest(state.currentRepetition, state.repetitionCount, currentPositionSamples(state));
}

void SessionFlow::playReference()
{
    m_services.sound.playWav(m_services.workspace.path(names::reference(m_services.session.currentTest)));
    m_windows.ratingScreen->showPlaying(2); // the reference has no indicator of its own
}

void SessionFlow::playPosition(int position)
{
    const SessionState &state = m_services.session;
    const QString sample = orderEntry(state.orderList, state.currentRepetition, position);
    // Only "1" … "5" name a recording; anything else in the order file (an empty line of a short
    // file, a stray text) must never become a path, so it sounds the alert instead.
    if (isPlainSampleNumber(sample))
        m_services.sound.playWav(m_services.workspace.path(names::sample(state.currentTest, sample)));
    else
        m_services.sound.alert();
    m_windows.ratingScreen->showPlaying(position - 1);
}

void SessionFlow::confirmRepetition(const std::array<int, 5> &sliderPositions)
{
    if (!m_confirmGuard.accepts(m_services.clock.tickMs()))
        return;
    SessionState &state = m_services.session;
    const int test = state.currentTest;
    const Expected<Confirmation> confirmed
        = ::confirmRepetition(m_services.workspace, state, currentPositionSamples(state), sliderPositions);
    if (!confirmed) {
        showProblem(m_services.messages, confirmed.status());
        return;
    }
    if (confirmed.value() == Confirmation::TestCompleted) {
        testCompleted(test);
        return;
    }
    m_windows.ratingScreen->showNextRepetition(state.currentRepetition, state.repetitionCount,
                                               currentPositionSamples(state));
    m_confirmGuard.repetitionShown(m_services.clock.tickMs());
}

void SessionFlow::testCompleted(int test)
{
    // A missing, unreadable or unusable picture only leaves the button without its glyph.
    const QImage mark = loadCheckMark(m_services.workspace.path(QLatin1String(names::checkMark())));
    TestList &testList = *m_windows.testList;
    testList.showTestCompleted(test, mark, allTestsDone(m_services.session));
    m_services.messages.inform(QStringLiteral("Testování bylo úspěšně dokončeno."));
    m_windows.ratingScreen->closeCompletedTest();
    testList.raise();
    testList.activateWindow();
}

void SessionFlow::complete()
{
    // "Ukončit" is offered only when all six tests are done, and stays offered afterwards: a
    // completion stopped by a file error can be run again.
    if (!allTestsDone(m_services.session))
        return;
    ResultsViewer &viewer = *m_windows.resultsViewer;
    WindowCharts charts(viewer, *m_windows.questionnaireCharts);
    const Expected<SessionResults> completed = completeSession(m_services.workspace, m_services.session, charts);
    if (!completed) {
        showProblem(m_services.messages, completed.status());
        return;
    }
    viewer.showTest(1);
    endSession();
    showModeless(&viewer);
}

void SessionFlow::endSession()
{
    m_windows.testList->endSession();
    m_windows.questionnaireForm->endSession();
}

#include "app/sessionflow.h"

#include "app/testdatareadiness.h"
#include "app/windowcharts.h"
#include "core/results/completion.h"
#include "core/session/sessionlogic.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/participantclaim.h"
#include "core/workspace/sessionrecord.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sound/sound.h"
#include "platform/widgets/window.h"
#include "ui/questionnairecharts.h"
#include "ui/questionnaireform.h"
#include "ui/ratingscreen.h"
#include "ui/resultsviewer.h"
#include "ui/testlist.h"

SessionFlow::SessionFlow(const Workspace &workspace, SessionState &session, MessageService &messages,
    SoundOutput &sound, const Clock &clock, const SoundOutputInfo *outputInfo,
    std::function<ClaimContext()> thisProcess, const TestDataReadiness &testData, QuestionnaireForm &questionnaire,
    TestList &testList, RatingScreen &ratingScreen, ResultsViewer &resultsViewer,
    QuestionnaireCharts &questionnaireCharts, WaveformSource *waveforms)
    : m_workspace(workspace)
    , m_session(session)
    , m_messages(messages)
    , m_sound(sound)
    , m_clock(clock)
    , m_outputInfo(outputInfo)
    , m_thisProcess(std::move(thisProcess))
    , m_testData(testData)
    , m_questionnaire(questionnaire)
    , m_testList(testList)
    , m_ratingScreen(ratingScreen)
    , m_resultsViewer(resultsViewer)
    , m_questionnaireCharts(questionnaireCharts)
    , m_listeningAids(sound, clock, ratingScreen, waveforms, m_listening)
{ }

void SessionFlow::start()
{
    if (!m_testData.ready) {
        m_messages.inform(QStringLiteral("Testovací data nejsou připravena!"));
        return;
    }
    // A session whose completion was interrupted is offered first: its results are complete in
    // its files, and completing it is the operator's decision (it may be running at another booth).
    for (const int participant : interruptedCompletions(m_workspace)) {
        // A session whose number is claimed is running at another booth: its booth completes it.
        if (participantClaimIsLive(m_workspace, participant, m_thisProcess()))
            continue;
        if (!m_messages.ask(interruptedCompletionQuestion(participant)))
            continue;
        WindowCharts charts(m_resultsViewer, m_questionnaireCharts);
        const Expected<SessionResults> completed = completeInterruptedSession(m_workspace, participant, charts);
        if (!completed) {
            showProblem(m_messages, completed.status());
            return;
        }
        m_resultsViewer.showTest(1);
        showModeless(&m_resultsViewer);
        return;
    }
    // The files first: when they fail, the windows stay as they are.
    SessionStartInfo info;
    info.claim = m_thisProcess();
    info.startTime = m_clock.now();
    info.output = describeOutput();
    if (Status status = beginSession(m_workspace, m_session, info); !status) {
        showProblem(m_messages, status);
        return;
    }
    // The listening level is the operator's to keep: a change since the last session here is
    // said once, before the listener begins.
    if (const std::optional<SessionRecord> previous
        = previousSessionRecord(m_workspace, m_session.record.host, m_session.participantNumber)) {
        if (const QString notice = volumeChangeNotice(*previous, m_session.record); !notice.isEmpty())
            m_messages.inform(notice);
    }
    m_listeningAids.newListener();
    m_ratingScreen.showSessionStart(m_session.repetitionCount);
    m_testList.resetForSession();
    m_resultsViewer.clearResults();
    m_questionnaire.resetForSession();
    m_questionnaire.showQuestionnaire();
}

void SessionFlow::saveAnswers(const QuestionnaireAnswers &answers)
{
    SessionState &state = m_session;
    // Written whole: a failed save leaves the empty record of the session start, never a half one.
    // The folder is checked again: it may have been replaced by a link since the session began.
    Status status
        = m_workspace.writableFolder(QLatin1String(names::questionnaireFolder()), Workspace::FolderUse::Check);
    if (status)
        status = writeQuestionnaireRecord(m_workspace.path(state.questionnaireRecord), answers);
    if (!status) {
        showProblem(m_messages, status);
        return;
    }
    state.answers = answers;
    // The questionnaire stays beneath the test list until the session ends.
    m_testList.showTestList();
}

void SessionFlow::chooseTest(int test)
{
    switch (::chooseTest(m_session, test)) {
    case TestChoice::AlreadyDone:
        m_messages.inform(testAlreadyDoneMessage(test));
        return;
    case TestChoice::NotDue:
        return;
    case TestChoice::Start:
        break;
    }
    SessionState &state = m_session;
    if (Status status = beginTest(m_workspace, state, test); !status) {
        showProblem(m_messages, status);
        return;
    }
    m_sound.preload(setRecordings(m_workspace, test));
    m_confirmGuard.reset();
    // The operator's settings as they stand now; a file that cannot be read leaves them off.
    const ListeningAidSettingsRead aids = readListeningAidSettings(m_workspace.root());
    m_aids = aids.settings;
    if (!aids.problem.isEmpty())
        m_messages.error(aids.problem);
    m_listening.reset();
    // After the preload: the outline is read beside the decoding, never before it.
    m_listeningAids.openTest(m_aids.aids, m_workspace.path(names::reference(test)));
    m_ratingScreen.showTest(state.currentRepetition, state.repetitionCount, currentPositionSamples(state));
    showConfirmPermission();
}

void SessionFlow::playReference()
{
    const QString path = m_workspace.path(names::reference(m_session.currentTest));
    if (m_listeningAids.isOn()) {
        m_listeningAids.play(PresentationPlays::kReference, path);
        m_ratingScreen.showPlaying(2);
        return;
    }
    m_sound.playWav(path);
    m_listening.played(PresentationPlays::kReference, m_clock.tickMs(), m_sound.durationMs(path));
    m_ratingScreen.showPlaying(2); // the reference has no indicator of its own
}

void SessionFlow::playPosition(int position)
{
    const SessionState &state = m_session;
    const QString sample = orderEntry(state.orderList, state.currentRepetition, position);
    // Only "1" … "5" name a recording; anything else in the order file (an empty line of a short
    // file, a stray text) must never become a path, so it sounds the alert instead.
    const quint32 tick = m_clock.tickMs();
    if (isPlainSampleNumber(sample)) {
        const QString path = m_workspace.path(names::sample(state.currentTest, sample));
        if (m_listeningAids.isOn()) {
            m_listeningAids.play(position, path);
        } else {
            m_sound.playWav(path);
            m_listening.played(position, tick, m_sound.durationMs(path));
        }
    } else {
        m_sound.alert();
        m_listening.played(position, tick, 0); // nothing of a recording is heard
        m_listeningAids.alerted();
    }
    m_ratingScreen.showPlaying(position - 1);
    showConfirmPermission();
}

void SessionFlow::confirmRepetition(const std::array<int, 5> &sliderPositions)
{
    const quint32 tick = m_clock.tickMs();
    if (!m_confirmGuard.accepts(tick) || !confirmPermissionNow().allowed)
        return;
    SessionState &state = m_session;
    const int test = state.currentTest;
    // The play log first: a kill between it and the rating row leaves a line without a rating,
    // never a rating without its line. A line that cannot be written does not hold the rating
    // back (the ratings are what the study is for); its problem is told once the row is stored.
    const Status logged = logPresentation(m_workspace, state, m_listening.figuresAt(tick));
    const Expected<Confirmation> confirmed
        = ::confirmRepetition(m_workspace, state, currentPositionSamples(state), sliderPositions);
    if (!confirmed) {
        showProblem(m_messages, confirmed.status());
        return;
    }
    m_listening.reset();
    if (!logged)
        showProblem(m_messages, logged);
    if (confirmed.value() == Confirmation::TestCompleted) {
        testCompleted(test);
        return;
    }
    m_ratingScreen.showNextRepetition(state.currentRepetition, state.repetitionCount,
                                               currentPositionSamples(state));
    m_listeningAids.nextRepetition();
    showConfirmPermission();
    m_confirmGuard.repetitionShown(m_clock.tickMs());
}

ConfirmPermission SessionFlow::confirmPermissionNow() const
{
    return m_aids.mustListen ? confirmPermission(m_listening.unplayedPositions()) : ConfirmPermission {};
}

void SessionFlow::showConfirmPermission()
{
    // Off, the button is left exactly as the screen has it (once put back after a test with
    // must-listen on).
    if (!m_aids.mustListen && !m_confirmRestricted)
        return;
    m_confirmRestricted = m_aids.mustListen;
    const ConfirmPermission permission = confirmPermissionNow();
    m_ratingScreen.showConfirmPermission(permission.allowed, permission.description);
}

void SessionFlow::testCompleted(int test)
{
    // A missing, unreadable or unusable picture only leaves the button without its glyph.
    const QImage mark = loadCheckMark(m_workspace.path(QLatin1String(names::checkMark())));
    m_testList.showTestCompleted(test, mark, allTestsDone(m_session));
    m_messages.inform(QStringLiteral("Testování bylo úspěšně dokončeno."));
    m_listeningAids.leaveTest();
    m_ratingScreen.closeCompletedTest();
    m_testList.raise();
    m_testList.activateWindow();
}

void SessionFlow::complete()
{
    // "Ukončit" is offered only when all six tests are done, and stays offered afterwards: a
    // completion stopped by a file error can be run again.
    if (!allTestsDone(m_session))
        return;
    // The record is written again with the session's end and the route the sounds took.
    m_session.record.end = m_clock.now();
    if (const QString route = describeOutput().route; !route.isEmpty())
        m_session.record.output.route = route;
    WindowCharts charts(m_resultsViewer, m_questionnaireCharts);
    const Expected<SessionResults> completed = completeSession(m_workspace, m_session, charts);
    if (!completed) {
        showProblem(m_messages, completed.status());
        return;
    }
    if (m_session.claim)
        m_session.claim->release();
    m_resultsViewer.showTest(1);
    endSession();
    showModeless(&m_resultsViewer);
}

SoundOutputDescription SessionFlow::describeOutput() const
{
    if (m_outputInfo)
        return m_outputInfo->describeOutput();
    SoundOutputDescription none;
    none.note = QStringLiteral("Zvukový výstup nebyl zjišťován.");
    return none;
}

void SessionFlow::endSession()
{
    m_testList.endSession();
    m_questionnaire.endSession();
}

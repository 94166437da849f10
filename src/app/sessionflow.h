#pragma once
// A listening session through its windows: "Test" on the main window, the questionnaire, the
// test list, the rating screen of each test, and "Ukončit" with the results viewer.

#include "app/listeningaidsflow.h"
#include "core/session/aidsettings.h"
#include "core/session/listening.h"
#include "core/session/sessionlogic.h"
#include "core/workspace/questionnairefiles.h"
#include "platform/sound/outputinfo.h"

#include <array>
#include <functional>

class Workspace;
struct SessionState;
class MessageService;
class SoundOutput;
class Clock;
class SoundOutputInfo;
struct TestDataReadiness;
class QuestionnaireForm;
class TestList;
class RatingScreen;
class ResultsViewer;
class QuestionnaireCharts;
class WaveformSource;

class SessionFlow
{
public:
    // The results viewer and the questionnaire charts draw the chart images of a completion.
    // `outputInfo` (may be null) describes the sound output for the session record.
    // `waveforms` (may be null: the aids' strip then draws no outline) makes the reference's
    // outline for the listening aids.
    SessionFlow(const Workspace &workspace, SessionState &session, MessageService &messages, SoundOutput &sound,
        const Clock &clock, const SoundOutputInfo *outputInfo, std::function<ClaimContext()> thisProcess,
        const TestDataReadiness &testData, QuestionnaireForm &questionnaire, TestList &testList,
        RatingScreen &ratingScreen, ResultsViewer &resultsViewer, QuestionnaireCharts &questionnaireCharts,
        WaveformSource *waveforms = nullptr);

    // "Test": reads the orders, claims the participant number, creates the first per-test file,
    // the questionnaire record and the session record (with the output's volume), tells the
    // operator once when the volume differs from the previous session's on this machine by more
    // than 0,5 dB, resets the session windows and shows the questionnaire. When the
    // data are not ready or a file cannot be read or created nothing changes, neither the
    // workspace nor the windows (the results of the previous listener stay in the viewer).
    void start();
    // The questionnaire's answers: the record is written whole, then the test list is shown. A
    // failed save leaves the empty record of the session start and the listener stays to try again.
    void saveAnswers(const QuestionnaireAnswers &answers);
    // A test pressed in the test list: the due test starts (its rating file is created, its
    // recordings are loaded and the rating screen shows repetition 1), a done one is refused with
    // a notice, any other does nothing however it was invoked.
    void chooseTest(int test);
    // The listener asks to hear the reference, or the sample presented at `position` (1..5).
    // Each press is counted for the play log, with the time heard on the clock's tick. With the
    // listening aids on, the recording plays with the segment and the loop, at the same moment
    // as the sound of this test playing (from the segment's start out of silence).
    void playReference();
    void playPosition(int position);

    // The listening aids of the test on screen: the rating screen's segment, loop and play
    // position line go there.
    ListeningAidsFlow &listeningAids() { return m_listeningAids; }

    // The listener confirmed the repetition on screen with the sliders at `sliderPositions`
    // (tenths, in presentation order). A confirmation that comes less than kConfirmSettleMs after
    // the repetition was put on screen is ignored (the second click of a double-click, a repeated
    // key). The row is stored; then the next repetition is shown, or, after the last, the test
    // is completed. A confirmation that cannot be stored is shown, and the repetition stays on
    // screen with its sliders so that the listener can confirm it again. The repetition's line
    // of the play log is written first; one that cannot be written is told after the row is
    // stored (the rating is not held back for it). With must-listen on, a confirmation before
    // every position was played is not taken.
    void confirmRepetition(const std::array<int, 5> &sliderPositions);
    // "Ukončit": once all six tests are done, completion with the viewer's charts drawing the
    // images; on success the session windows close and the viewer shows test 1. A failure is
    // shown and the test list stays, so that completion can be run again.
    void complete();
    // The session is over: the test list and the questionnaire beneath it leave the screen, so
    // the user is back at the main window.
    void endSession();

private:
    SoundOutputDescription describeOutput() const;
    // The last repetition of `test` is stored: check mark, the next test, the success message,
    // and the list in front again.
    void testCompleted(int test);
    // With must-listen on, whether the repetition on screen may be confirmed yet, shown on the
    // confirm button; off, always allowed.
    ConfirmPermission confirmPermissionNow() const;
    void showConfirmPermission();

    const Workspace &m_workspace;
    SessionState &m_session;
    MessageService &m_messages;
    SoundOutput &m_sound;
    const Clock &m_clock;
    const SoundOutputInfo *m_outputInfo;
    std::function<ClaimContext()> m_thisProcess;
    const TestDataReadiness &m_testData;
    QuestionnaireForm &m_questionnaire;
    TestList &m_testList;
    RatingScreen &m_ratingScreen;
    ResultsViewer &m_resultsViewer;
    QuestionnaireCharts &m_questionnaireCharts;
    ConfirmGuard m_confirmGuard;
    ListeningTracker m_listening; // the repetition on screen
    ListeningAidSettings m_aids; // read as each test starts
    bool m_confirmRestricted = false; // the confirm button was last shown under must-listen
    ListeningAidsFlow m_listeningAids; // after m_listening, which it counts into
};

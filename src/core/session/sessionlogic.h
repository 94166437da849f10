#pragma once
// The listening session as files and shared state, without widgets: starting a session,
// starting a test, confirming a repetition. The windows read their controls, call these and
// show the outcome; a failure carries a Czech message that names the file.

#include "core/workspace/participantclaim.h"
#include "core/workspace/result.h"
#include "platform/sound/outputinfo.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

class Workspace;
struct QuestionnaireAnswers;
struct SessionState;

// What a session start records besides the workspace's own files.
struct SessionStartInfo
{
    ClaimContext claim = ClaimContext::thisProcess();
    QDateTime startTime; // local time; invalid: now
    SoundOutputDescription output; // as the sound platform tells it at the start
};

// Starts a new session: reads the presentation orders (count 1..2000), creates the questionnaire
// folder if it is missing, claims the participant number (participantclaim.h), creates the
// per-test rating file of test 1 with its header (held open in the state), the empty
// questionnaire record and the session record (with the study's fingerprint). Every file is
// created exclusively: a name that exists already stops the start with a message and is left
// as it was. A previous session's claim in `state` is released first (that session was left).
// On success `state` holds the new session: repetition 1, no test done, answers cleared.
// On failure `state` is left as it was (but for the released claim) and every file this call
// created is removed again, so a later start meets the same workspace (and the same number).
Status beginSession(const Workspace &workspace, SessionState &state, const SessionStartInfo &info = {});

// Starts test `test` (1..6): current test, set folder, repetition 1, and a fresh per-test file
// with its header only. A test started again after its screen was closed early begins afresh
// (completion averages the new attempt only); the rows of the abandoned attempt are kept first,
// renamed to "test - P<letter> - přerušeno k.txt" with the first free k.
// On failure the test is not started; the message names the file.
Status beginTest(const Workspace &workspace, SessionState &state, int test);

// What a press on test `test` (1..6) in the test list does. The tests are taken in order: test 1
// and a test whose predecessor is done are due; a done test is not taken again.
enum class TestChoice {
    Start,       // the test starts
    AlreadyDone, // "Test číslo N je už splněný."
    NotDue,      // nothing happens
};
TestChoice chooseTest(const SessionState &state, int test);
QString testAlreadyDoneMessage(int test); // "Test číslo N je už splněný."

// True when all six tests are done, so that completion may run.
bool allTestsDone(const SessionState &state);

// The questionnaire's answers can be saved: a sex and an experience answer are chosen. Otherwise
// a notice asks for what is missing ("Zadej pohlaví.", "Zadej zkušenost s testováním.").
Status checkAnswers(const QuestionnaireAnswers &answers);

// The sample-number texts at positions 1..5 in the current repetition, exactly as read from the
// order file (empty texts for lines the file lacks).
std::array<QString, 5> currentPositionSamples(const SessionState &state);

// The six recordings of a test's set (absolute paths): reference, then vzorek_1 … vzorek_5.
QStringList setRecordings(const Workspace &workspace, int test);

enum class Confirmation {
    NextRepetition, // the row is stored; the state is at the next repetition
    TestCompleted, // the last row is stored, the test is done, the next test's file is open
};

// Stores the row of the current repetition and moves on. `sliderPositions` are the five sliders'
// positions in presentation order, in tenths of the scale (10 = 1,0 … 50 = 5,0); the row holds
// them in sample order as the file writes ratings (see ratingRow). A position off the scale is
// refused and nothing is stored. On the last repetition it first creates the next test's file (tests 1..5), then writes
// the row, closes the finished file and marks the test done, so that a failure at any point
// leaves the repetition unconfirmed and the listener can confirm it again: the rows confirmed
// before stay in the file, and nothing is written twice.
Expected<Confirmation> confirmRepetition(const Workspace &workspace, SessionState &state,
    const std::array<QString, 5> &positionSamples, const std::array<int, 5> &sliderPositions);

// How long a repetition must have been on screen before its confirmation is taken, in
// milliseconds. The second click of a double-click or a repeated key comes sooner; a listener
// who means to confirm, even an untouched repetition, comes later.
constexpr quint32 kConfirmSettleMs = 400;

// Holds back a confirmation that follows the previous one too closely, so that one gesture
// never stores two repetitions. Times are ticks of the 32-bit millisecond counter (Clock); their
// difference is taken modulo 2^32, so the counter may wrap between the two.
class ConfirmGuard
{
public:
    // A test starts: its first confirmation is taken at once.
    void reset() { m_armed = false; }
    // A confirmation has put the next repetition on screen at `tickMs`.
    void repetitionShown(quint32 tickMs)
    {
        m_armed = true;
        m_shownAt = tickMs;
    }
    // Whether a confirmation at `tickMs` is to be taken.
    bool accepts(quint32 tickMs) const { return !m_armed || quint32(tickMs - m_shownAt) >= kConfirmSettleMs; }

private:
    bool m_armed = false;
    quint32 m_shownAt = 0;
};

// The check-mark glyph of a completed test, from the picture at `path`. Only a regular file is
// opened (a pipe of that name would block the program), only a picture of at most
// kMaxCheckMarkSide pixels a side is decoded, and it is scaled once to fit kCheckMarkGlyph.
// Anything else gives a null image: the button then stays without its glyph.
constexpr int kMaxCheckMarkSide = 1024;
constexpr int kCheckMarkGlyph = 32;
QImage loadCheckMark(const QString &path);

#pragma once
// The rating screen of one test: the reference and the five samples of the set in the order
// of the current repetition, five sliders 1,0 … 5,0, and the confirmation of each repetition.

#include "core/session/sessionlogic.h"
#include "ui/ratingcontrols.h"
#include "ui/services.h"

#include <array>

class RatingScreen : public RatingWindow
{
    Q_OBJECT
public:
    explicit RatingScreen(Services &services);

    // Session start: sliders at 10, value boxes "1,0", counter "1/N", position labels "1" … "5",
    // confirm button "Další test".
    void resetForSession();
    // Starts test `test` (1..6) and shows the screen modally. When the test's rating file cannot
    // be created the error is shown and the screen stays closed.
    void openTest(int test);
    // The test has been completed (after testCompleted): the screen leaves without asking, as
    // a close request would be the listener abandoning the test.
    void closeCompletedTest();

    // Plays the reference and shows the middle indicator (the reference has no picture of its own).
    void playReference();
    // Plays the sample presented at `position` (1..5) in this repetition and shows its indicator.
    void playPosition(int position);
    // Confirms the repetition. A confirmation that comes less than kConfirmSettleMs after the
    // previous one put this repetition on screen is ignored (a double-click, a repeated key).
    void confirmRepetition();

signals:
    // The last repetition of `test` is stored and the test is done.
    void testCompleted(int test);

protected:
    // The close box asks first; "Ano" ends the attempt without completing the test (the test
    // list offers it again from repetition 1), "Ne" keeps the screen as it is.
    void closeEvent(QCloseEvent *event) override;

private:
    // Counter, position labels and confirm caption of the state's current repetition.
    void showRepetition();
    void showCounter(const QString &text);

    Services &m_services;
    // "Label5" … "Label9", hidden: the sample number presented at positions 1 … 5.
    std::array<QLabel *, 5> m_positionLabels {};
    ConfirmGuard m_confirmGuard;
};

#pragma once
// The rating screen of one test: the reference and the five samples of the set in the order
// of the current repetition, five sliders 1,0 … 5,0, and the confirmation of each repetition.
// It shows the repetition it is given and announces what the listener asks for: a recording to
// hear, or the repetition confirmed with the sliders' positions. Storing and playing are the
// session flow's.

#include "ui/ratingcontrols.h"

#include <array>

class MessageService;

class RatingScreen : public RatingWindow
{
    Q_OBJECT
public:
    // `messages` asks the listener before the close box abandons a test.
    explicit RatingScreen(MessageService &messages);

    // Session start: sliders at 10, value boxes "1,0", counter "1/N", position labels "1" … "5",
    // confirm button "Další test".
    void showSessionStart(int repetitionCount);
    // A test begins at `repetition` of `repetitionCount`, the samples `positionSamples` presented
    // at positions 1 … 5: sliders at the bottom, no indicator, the screen shown modally with the
    // keyboard on the first slider.
    void showTest(int repetition, int repetitionCount, const std::array<QString, 5> &positionSamples);
    // The next repetition after a confirmation: sliders back at the bottom, the keyboard on
    // "Vzorek 1" (so that a held or repeated key cannot confirm the new repetition too).
    void showNextRepetition(int repetition, int repetitionCount, const std::array<QString, 5> &positionSamples);
    // Whether "Další test" may be pressed yet; `description` (its accessible description) says
    // why not, "" when it may.
    void showConfirmPermission(bool allowed, const QString &description);
    // A recording started: the indicator of `index` (0..4; the reference shows the middle one).
    void showPlaying(int index);
    // The test has been completed: the screen leaves without asking, as a close request would be
    // the listener abandoning the test.
    void closeCompletedTest();

signals:
    void referenceRequested();
    // The sample presented at `position` (1..5) in this repetition.
    void positionRequested(int position);
    // "Další test" / "Uložit a ukončit" with the sliders at these positions (tenths, 10 … 50, in
    // presentation order).
    void repetitionConfirmed(const std::array<int, 5> &sliderPositions);
    // The listener left the test by the close box (and said "Ano").
    void testAbandoned();

protected:
    // The close box asks first; "Ano" ends the attempt without completing the test (the test
    // list offers it again from repetition 1), "Ne" keeps the screen as it is.
    void closeEvent(QCloseEvent *event) override;

private:
    // Counter, position labels and confirm caption of a repetition.
    void showRepetition(int repetition, int repetitionCount, const std::array<QString, 5> &positionSamples);
    void showCounter(const QString &text);

    MessageService &m_messages;
    // "Label5" … "Label9", hidden: the sample number presented at positions 1 … 5.
    std::array<QLabel *, 5> m_positionLabels {};
};

#pragma once
// The rating screen of one test: the reference and the five samples of the set in the order
// of the current repetition, five sliders 1,0 … 5,0, and the confirmation of each repetition.

#include "app/services.h"
#include "ui/ratingcontrols.h"
#include "core/session/sessionlogic.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TrackBar;

class RatingScreen : public RatingWindow
{
    Q_OBJECT
public:
    RatingScreen(Services &services, Windows &forms);

    // Session start: sliders at 10, value boxes "1,0", counter "1/N", position labels "1" … "5",
    // confirm button "Další test".
    void resetForSession();
    // Starts test `test` (1..6) and shows the screen modally over the test list. When the test's
    // rating file cannot be created the error is shown and the screen stays closed.
    void openTest(int test);

    void Button1Click(); // reference
    void Button2Click(); // position 1
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click(); // position 5
    // Confirms the repetition. A confirmation that comes less than kConfirmSettleMs after the
    // previous one put this repetition on screen is ignored (a double-click, a repeated key).
    void Button7Click();
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void TrackBar4Change();
    void TrackBar5Change();
    void Timer1Timer(); // hides the playback indicators

    QLabel *Label5; // hidden: sample number presented at position 1 … Label9 at position 5
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;

protected:
    // The close box asks first; "Ano" ends the attempt without completing the test (the test
    // list offers it again from repetition 1), "Ne" keeps the screen as it is.
    void closeEvent(QCloseEvent *event) override;

private:
    void playPosition(int position); // 1..5
    void trackBarChange(int position);
    // Counter, position labels and confirm caption of the state's current repetition.
    void showRepetition();
    void showCounter(const QString &text);
    void hideIndicators();

    Services &m_services;
    Windows &m_forms;
    std::array<QLabel *, 5> m_positionLabels {};
    ConfirmGuard m_confirmGuard;
};

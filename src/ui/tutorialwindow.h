#pragma once
// The tutorial: a copy of the rating screen with two ways in, the spoken walk-through
// ("Spustit návod") and the practice pages ("Zkoušení ovládání"). Esc stops everything and
// closes the window. The tutorial stores nothing.

#include "ui/ratingcontrols.h"
#include "core/tutorial/walkthrough.h"

#include <QWidget>
#include <vector>

class MessageService;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SoundOutput;
class TrackBar;
class Workspace;

class TutorialWindow : public RatingWindow
{
    Q_OBJECT
public:
    // The window plays its own recordings (zvuk_napoveda in `workspace`) through `sound` and says
    // that the practice has ended through `messages`; its steps run on its own timer (see
    // setStepTimer()). It keeps the three references.
    TutorialWindow(const Workspace &workspace, SoundOutput &sound, MessageService &messages);
    ~TutorialWindow() override;

    // Puts the window into its start state (only the two start buttons; every font the
    // walk-through enlarges back at 10 points regular; sliders at 10 with no selection;
    // "Další test"; no walk-through running) and shows it modally. `withAids`: the study has the
    // listening aids on, so the walk-through's last step also tells how to use them.
    void open(bool withAids = false);

    // "Reference": zvuk_napoveda/r.wav, the middle indicator.
    void playReference();
    // "Vzorek 1" … "Vzorek 5" (index 0..4): v1.wav … v5.wav, the indicator above the button.
    void playSample(int index);
    // "Další test": to page 2/2; on 2/2 the end message, then the window closes.
    void nextPage();
    // "Spustit návod": the practice layout, then the twelve steps.
    void startWalkthrough();
    // "Zkoušení ovládání": the practice layout, page 1/2.
    void startPractice();
    // Esc (Qt::Key_Escape): stops the walk-through, silences the sound, closes. Other keys
    // do nothing. Reached from any control of the window.
    void handleKey(int key);

    // Lets tests drive the walk-through with their own clock; nullptr restores the window's
    // own timer. A running walk-through is stopped.
    void setStepTimer(tutorial::StepTimer *timer);
    const tutorial::Walkthrough &walkthrough() const { return m_walkthrough; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Everything of the practice screen except the indicators: hidden until a mode starts.
    std::vector<QWidget *> practiceControls() const;
    void showPracticeLayout();
    void applyStep(const tutorial::Step &step);
    void playTutorialSound(const QString &name);
    // Stops a running walk-through and silences its recording; nothing when none runs.
    void silenceWalkthrough();
    void setCounterFont(int points, bool bold);

    const Workspace &m_workspace;
    SoundOutput &m_sound;
    MessageService &m_messages;
    QPushButton *m_walkthroughButton; // "Button8", "Spustit návod"
    QPushButton *m_practiceButton; // "Button9", "Zkoušení ovládání"
    tutorial::QtStepTimer m_ownTimer;
    tutorial::Walkthrough m_walkthrough;
    int m_page = 1; // the practice page shown, 1 or 2
    bool m_withAids = false; // as the window was last opened
};

#include "ui/tutorialwindow.h"

#include "platform/messages.h"
#include "platform/sound/sound.h"
#include "platform/widgets/trackbar.h"
#include "platform/widgets/window.h"
#include "core/workspace/numbers.h"
#include "core/workspace/workspace.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

TutorialWindow::TutorialWindow(const Workspace &workspace, SoundOutput &sound, MessageService &messages)
    : RatingWindow({QStringLiteral("Nápověda"), QSize(689, 512), QPoint(272, 456), 144, QPoint(638, 482)})
    , m_workspace(workspace)
    , m_sound(sound)
    , m_messages(messages)
    , m_walkthrough(
          m_ownTimer, [this](const tutorial::Step &step) { applyStep(step); },
          [this](int recording) { playTutorialSound(QString::number(recording)); },
          [this](int recording) {
              return QFileInfo::exists(m_workspace.path(names::tutorialSound(QString::number(recording))));
          })
{
    setObjectName(QStringLiteral("Form4"));

    auto startButton = [this](const char *name, const QString &caption, int top) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(256, top, 176, 73);
        // 20 px captions, made a little smaller where the font in use is too wide for the
        // button ("Zkoušení ovládání" in DejaVu Sans): the whole caption must be readable.
        int pixels = 20;
        setPixelFont(button, pixels);
        while (button->sizeHint().width() > button->width() && pixels > 14)
            setPixelFont(button, --pixels);
        return button;
    };
    m_walkthroughButton = startButton("Button8", QStringLiteral("Spustit návod"), 160);
    m_practiceButton = startButton("Button9", QStringLiteral("Zkoušení ovládání"), 264);

    connect(m_controls.referenceButton, &QPushButton::clicked, this, &TutorialWindow::playReference);
    for (int index = 0; index < 5; ++index)
        connect(m_controls.sampleButtons[index], &QPushButton::clicked, this, [this, index] { playSample(index); });
    connect(m_controls.confirmButton, &QPushButton::clicked, this, &TutorialWindow::nextPage);
    connect(m_walkthroughButton, &QPushButton::clicked, this, &TutorialWindow::startWalkthrough);
    connect(m_practiceButton, &QPushButton::clicked, this, &TutorialWindow::startPractice);

    // Esc must stop the walk-through whichever control holds the focus, so it is a shortcut of
    // the whole window rather than a key press that a focused control might keep.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { handleKey(Qt::Key_Escape); });

    // Nothing of the practice screen shows before a mode starts.
    for (QWidget *control : practiceControls())
        control->hide();
}

TutorialWindow::~TutorialWindow()
{
    m_walkthrough.stop();
}

void TutorialWindow::open(bool withAids)
{
    m_withAids = withAids;
    // A walk-through still running (it cannot be while the window is closed, but the start
    // state must never be changed behind the listener's back) ends here.
    m_walkthrough.stop();

    m_walkthroughButton->show();
    m_practiceButton->show();
    for (QWidget *control : practiceControls())
        control->hide();
    // Indicators left from the last opening go too; the start screen shows only the two buttons.
    hideIndicators();

    setPointFont(m_controls.referenceButton, 10, false);
    for (QPushButton *button : m_controls.sampleButtons)
        setPointFont(button, 10, false);
    for (TrackBar *slider : m_controls.sliders) {
        slider->setSelEnd(0);
        slider->setValue(10);
    }
    for (QLineEdit *valueBox : m_controls.valueBoxes)
        setPointFont(valueBox, 10, false);
    setCounterFont(10, false);
    m_controls.confirmButton->setText(QStringLiteral("Další test"));
    setPointFont(m_controls.confirmButton, 10, false);

    showModal(this);
    m_walkthroughButton->setFocus();
}

std::vector<QWidget *> TutorialWindow::practiceControls() const
{
    const RatingControls &c = m_controls;
    std::vector<QWidget *> controls { c.referenceButton, c.confirmButton, c.differentLabel, c.sameLabel, c.rule,
        c.counter };
    controls.insert(controls.end(), c.sampleButtons.begin(), c.sampleButtons.end());
    controls.insert(controls.end(), c.valueBoxes.begin(), c.valueBoxes.end());
    controls.insert(controls.end(), c.sliders.begin(), c.sliders.end());
    return controls;
}

void TutorialWindow::showPracticeLayout()
{
    m_walkthroughButton->hide();
    m_practiceButton->hide();
    m_page = 1;
    m_controls.counter->setText(QStringLiteral("1/2"));
    m_controls.counter->adjustSize();
    for (QWidget *control : practiceControls())
        control->show();
}

void TutorialWindow::startWalkthrough()
{
    showPracticeLayout();
    m_walkthrough.start(m_withAids);
}

void TutorialWindow::startPractice()
{
    showPracticeLayout();
}

void TutorialWindow::playTutorialSound(const QString &name)
{
    m_sound.playWav(m_workspace.path(names::tutorialSound(name)));
}

void TutorialWindow::playReference()
{
    playTutorialSound(QStringLiteral("r"));
    // The reference has no picture of its own: the middle one stands under the wide button.
    showIndicator(m_controls, 2);
}

void TutorialWindow::playSample(int index)
{
    playTutorialSound(QStringLiteral("v%1").arg(index + 1));
    showIndicator(m_controls, index);
}

void TutorialWindow::nextPage()
{
    if (m_page == 2) {
        // Clicked through to the end while the walk-through still speaks: it ends before the
        // message, not behind it.
        silenceWalkthrough();
        m_messages.inform(QStringLiteral("Testování bylo úspěšně ukončeno.\r\n\r\nNápověda se nyní ukončí."));
        close();
        return;
    }
    resetSliders(m_controls);
    m_page = 2;
    m_controls.counter->setText(QStringLiteral("2/2"));
    m_controls.counter->adjustSize();
    m_controls.confirmButton->setText(QStringLiteral("Uložit a ukončit"));
}

void TutorialWindow::handleKey(int key)
{
    if (key != Qt::Key_Escape)
        return;
    m_walkthrough.stop();
    // The silent recording replaces whatever is playing.
    playTutorialSound(QStringLiteral("ticho"));
    close();
}

void TutorialWindow::keyPressEvent(QKeyEvent *event)
{
    // Reached when the window itself has the key (the shortcut takes Esc while it is active).
    if (event->key() == Qt::Key_Escape) {
        handleKey(event->key());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TutorialWindow::closeEvent(QCloseEvent *event)
{
    // Closing by the close box ends a running walk-through the way Esc does: no later step acts
    // on the closed window, and its recording falls silent.
    silenceWalkthrough();
    event->accept();
}

void TutorialWindow::silenceWalkthrough()
{
    if (!m_walkthrough.isRunning())
        return;
    m_walkthrough.stop();
    playTutorialSound(QStringLiteral("ticho"));
}

void TutorialWindow::setCounterFont(int points, bool bold)
{
    setPointFont(m_controls.counter, points, bold);
    m_controls.counter->adjustSize();
}

void TutorialWindow::applyStep(const tutorial::Step &step)
{
    for (const tutorial::FontChange &change : step.fonts) {
        switch (change.target) {
        case tutorial::Target::ReferenceButton:
            setPointFont(m_controls.referenceButton, change.points, change.bold);
            break;
        case tutorial::Target::SampleButtons:
            for (QPushButton *button : m_controls.sampleButtons)
                setPointFont(button, change.points, change.bold);
            break;
        case tutorial::Target::ValueBoxes:
            for (QLineEdit *valueBox : m_controls.valueBoxes)
                setPointFont(valueBox, change.points, change.bold);
            break;
        case tutorial::Target::PageLabel:
            setCounterFont(change.points, change.bold);
            break;
        case tutorial::Target::ConfirmButton:
            setPointFont(m_controls.confirmButton, change.points, change.bold);
            break;
        }
    }
    if (step.selectionEnd) {
        for (TrackBar *slider : m_controls.sliders)
            slider->setSelEnd(*step.selectionEnd);
    }
    if (step.sliderPositions) {
        for (int k = 0; k < 5; ++k)
            m_controls.sliders[k]->setValue((*step.sliderPositions)[k]);
    }
    if (step.confirmCaption)
        m_controls.confirmButton->setText(*step.confirmCaption);
}

void TutorialWindow::setStepTimer(tutorial::StepTimer *timer)
{
    m_walkthrough.setTimer(timer ? *timer : static_cast<tutorial::StepTimer &>(m_ownTimer));
}

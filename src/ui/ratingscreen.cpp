#include "ui/ratingscreen.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/sound/sound.h"
#include "platform/widgets/trackbar.h"
#include "platform/widgets/window.h"
#include "core/session/sessionlogic.h"
#include "core/workspace/numbers.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

static const QString kNextRepetition = QStringLiteral("Další test");
static const QString kLastRepetition = QStringLiteral("Uložit a ukončit");

RatingScreen::RatingScreen(Services &services)
    : RatingWindow({QStringLiteral("Test"), QSize(689, 507), QPoint(288, 456), 112, QPoint(624, 482)})
    , m_services(services)
{
    setObjectName(QStringLiteral("Form2"));

    for (int k = 0; k < 5; ++k) {
        auto *label = new QLabel(QString::number(k + 1), this);
        label->setObjectName(QStringLiteral("Label%1").arg(k + 5));
        label->setGeometry(sampleButtonLeft(k + 1), 138, 112, 16);
        label->hide();
        m_positionLabels[k] = label;
    }

    connect(m_controls.referenceButton, &QPushButton::clicked, this, &RatingScreen::playReference);
    for (int position = 1; position <= 5; ++position) {
        connect(m_controls.sampleButtons[position - 1], &QPushButton::clicked, this,
                [this, position] { playPosition(position); });
    }
    connect(m_controls.confirmButton, &QPushButton::clicked, this, &RatingScreen::confirmRepetition);
    // A click on the confirm button leaves the keyboard focus where it was, so a stray Space
    // after the click (or after the second, ignored click of a double-click) cannot confirm
    // again; Tab still reaches it.
    m_controls.confirmButton->setFocusPolicy(Qt::TabFocus);
}

void RatingScreen::resetForSession()
{
    for (int k = 0; k < 5; ++k) {
        m_controls.valueBoxes[k]->setText(ratingText(10));
        m_positionLabels[k]->setText(QString::number(k + 1));
    }
    resetSliders(m_controls);
    showCounter(QStringLiteral("1/%1").arg(m_services.session.repetitionCount));
    m_controls.confirmButton->setText(kNextRepetition);
    hideIndicators();
}

void RatingScreen::openTest(int test)
{
    SessionState &state = m_services.session;
    if (Status status = beginTest(m_services.workspace, state, test); !status) {
        showProblem(m_services.messages, status);
        return;
    }
    m_services.sound.preload(setRecordings(m_services.workspace, test));
    for (QLineEdit *valueBox : m_controls.valueBoxes)
        valueBox->setText(ratingText(10));
    resetSliders(m_controls);
    hideIndicators();
    showRepetition();
    m_confirmGuard.reset();
    showModal(this);
    m_controls.sliders[0]->setFocus();
}

void RatingScreen::showRepetition()
{
    const SessionState &state = m_services.session;
    showCounter(QStringLiteral("%1/%2").arg(state.currentRepetition).arg(state.repetitionCount));
    const std::array<QString, 5> samples = currentPositionSamples(state);
    for (int k = 0; k < 5; ++k)
        m_positionLabels[k]->setText(samples[k]);
    m_controls.confirmButton->setText(
        state.currentRepetition >= state.repetitionCount ? kLastRepetition : kNextRepetition);
}

void RatingScreen::showCounter(const QString &text)
{
    // The counter stands near the right edge; a long one ("2000/2000") gets a smaller font
    // rather than losing its last digits.
    QLabel *counter = m_controls.counter;
    counter->resize(width() - counter->x(), counter->height());
    QFont font = counter->font();
    for (int pixels = 13; pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= counter->width() - 2)
            break;
    }
    counter->setFont(font);
    counter->setText(text);
}

void RatingScreen::playReference()
{
    m_services.sound.playWav(m_services.workspace.path(names::reference(m_services.session.currentTest)));
    showIndicator(m_controls, 2);
}

void RatingScreen::playPosition(int position)
{
    const SessionState &state = m_services.session;
    const QString sample = orderEntry(state.orderList, state.currentRepetition, position);
    // Only "1" … "5" name a recording; anything else in the order file (an empty line of a short
    // file, a stray text) must never become a path, so it sounds the alert instead.
    if (isPlainSampleNumber(sample))
        m_services.sound.playWav(m_services.workspace.path(names::sample(state.currentTest, sample)));
    else
        m_services.sound.alert();
    showIndicator(m_controls, position - 1);
}

void RatingScreen::confirmRepetition()
{
    if (!m_confirmGuard.accepts(m_services.clock.tickMs()))
        return;
    SessionState &state = m_services.session;
    std::array<QString, 5> ratings;
    for (int k = 0; k < 5; ++k)
        ratings[k] = m_controls.valueBoxes[k]->text();
    const int test = state.currentTest;
    const Expected<Confirmation> confirmed
        = ::confirmRepetition(m_services.workspace, state, currentPositionSamples(state), ratings);
    if (!confirmed) {
        // The repetition stays on screen with its ratings, so the listener can confirm it again.
        showProblem(m_services.messages, confirmed.status());
        return;
    }
    if (confirmed.value() == Confirmation::NextRepetition) {
        resetSliders(m_controls);
        showRepetition();
        // The focus leaves the confirm button, so a held or repeated key cannot confirm the
        // new repetition too; on "Vzorek 1" it only plays a sound.
        m_controls.sampleButtons[0]->setFocus();
        m_confirmGuard.repetitionShown(m_services.clock.tickMs());
        return;
    }
    emit testCompleted(test);
}

void RatingScreen::closeCompletedTest()
{
    // Hidden rather than closed: a close request is the listener abandoning the test.
    hideIndicators();
    hide();
}

void RatingScreen::closeEvent(QCloseEvent *event)
{
    // The close box or a window manager's shortcut abandons the test, which the listener may do
    // but never by accident: "Ne" keeps the screen exactly as it is.
    if (isVisible()
        && !m_services.messages.ask(
            QStringLiteral("Opravdu ukončit test? Dosavadní hodnocení tohoto testu se nezapočítají."),
            QStringLiteral("Ano"), QStringLiteral("Ne"))) {
        event->ignore();
        return;
    }
    hideIndicators();
    event->accept();
}

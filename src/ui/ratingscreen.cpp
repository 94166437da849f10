#include "ui/ratingscreen.h"

#include "platform/messages.h"
#include "platform/widgets/trackbar.h"
#include "platform/widgets/window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

static const QString kNextRepetition = QStringLiteral("Další test");
static const QString kLastRepetition = QStringLiteral("Uložit a ukončit");

RatingScreen::RatingScreen(MessageService &messages)
    : RatingWindow({QStringLiteral("Test"), QSize(689, 507), QPoint(288, 456), 112, QPoint(624, 482)})
    , m_messages(messages)
{
    setObjectName(QStringLiteral("Form2"));

    for (int k = 0; k < 5; ++k) {
        auto *label = new QLabel(QString::number(k + 1), this);
        label->setObjectName(QStringLiteral("Label%1").arg(k + 5));
        label->setGeometry(sampleButtonLeft(k + 1), 138, 112, 16);
        label->hide();
        m_positionLabels[k] = label;
    }

    connect(m_controls.referenceButton, &QPushButton::clicked, this, &RatingScreen::referenceRequested);
    for (int position = 1; position <= 5; ++position) {
        connect(m_controls.sampleButtons[position - 1], &QPushButton::clicked, this,
                [this, position] { emit positionRequested(position); });
    }
    connect(m_controls.confirmButton, &QPushButton::clicked, this, [this] {
        std::array<int, 5> positions {};
        for (int k = 0; k < 5; ++k)
            positions[k] = m_controls.sliders[k]->value();
        emit repetitionConfirmed(positions);
    });
    // A click on the confirm button leaves the keyboard focus where it was, so a stray Space
    // after the click (or after the second, ignored click of a double-click) cannot confirm
    // again; Tab still reaches it.
    m_controls.confirmButton->setFocusPolicy(Qt::TabFocus);
}

void RatingScreen::showSessionStart(int repetitionCount)
{
    for (int k = 0; k < 5; ++k)
        m_positionLabels[k]->setText(QString::number(k + 1));
    resetSliders(m_controls);
    showCounter(QStringLiteral("1/%1").arg(repetitionCount));
    m_controls.confirmButton->setText(kNextRepetition);
    hideIndicators();
}

void RatingScreen::showTest(int repetition, int repetitionCount, const std::array<QString, 5> &positionSamples)
{
    resetSliders(m_controls);
    hideIndicators();
    showRepetition(repetition, repetitionCount, positionSamples);
    showModal(this);
    m_controls.sliders[0]->setFocus();
}

void RatingScreen::showNextRepetition(int repetition, int repetitionCount, const std::array<QString, 5> &positionSamples)
{
    resetSliders(m_controls);
    showRepetition(repetition, repetitionCount, positionSamples);
    m_controls.sampleButtons[0]->setFocus();
}

void RatingScreen::showRepetition(int repetition, int repetitionCount, const std::array<QString, 5> &positionSamples)
{
    showCounter(QStringLiteral("%1/%2").arg(repetition).arg(repetitionCount));
    for (int k = 0; k < 5; ++k)
        m_positionLabels[k]->setText(positionSamples[k]);
    m_controls.confirmButton->setText(repetition >= repetitionCount ? kLastRepetition : kNextRepetition);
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

void RatingScreen::showConfirmPermission(bool allowed, const QString &description)
{
    m_controls.confirmButton->setEnabled(allowed);
    m_controls.confirmButton->setAccessibleDescription(description);
}

void RatingScreen::showPlaying(int index)
{
    showIndicator(m_controls, index);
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
        && !m_messages.ask(
            QStringLiteral("Opravdu ukončit test? Dosavadní hodnocení tohoto testu se nezapočítají."),
            QStringLiteral("Ano"), QStringLiteral("Ne"))) {
        event->ignore();
        return;
    }
    hideIndicators();
    event->accept();
    emit testAbandoned();
}

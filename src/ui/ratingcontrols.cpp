/*
 * Lays out five columns of sample button, playback picture, slider and value box on a window and
 * stores the pointers in a struct the caller owns. Slider changes reach the value boxes through
 * signals, while the pictures share one single-shot timer that hides them together. Building must
 * come first, because the functions that show, hide or reset controls use the stored pointers
 * unchecked. The window needs its width by then, as the separator is cut to it.
 */
#include "ui/ratingcontrols.h"

#include "core/workspace/numbers.h"
#include "platform/accessibility.h"
#include "platform/widgets/speaker.h"
#include "platform/widgets/trackbar.h"
#include "platform/widgets/window.h"
#include "ui/ratingkeys.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

static const int kSampleLefts[5] = {16, 152, 288, 424, 560};
// The other rows repeat every 136 pixels, but the pictures are spaced unevenly (142, 136, 130,
// 134), so their positions cannot be computed from the index.
static const int kImageLefts[5] = {50, 192, 328, 458, 592};
static const int kTrackLefts[5] = {56, 192, 328, 464, 600};
static const int kEditLefts[5] = {48, 184, 320, 456, 592};

static void showKey(QPushButton *button, const QString &key, const QString &action)
{
    button->setToolTip(QStringLiteral("Klávesa %1").arg(key));
    button->setAccessibleDescription(QStringLiteral("%1, klávesa %2").arg(action, key));
}

static QPushButton *makeButton(QWidget *window, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, window);
    button->setObjectName(name);
    button->setGeometry(geometry);
    setPixelFont(button, 13);
    return button;
}

void buildRatingControls(
    QWidget *window, RatingControls &c, QPoint confirmButton, int confirmButtonWidth, QPoint counter)
{
    c.referenceButton
        = makeButton(window, QStringLiteral("Button1"), QStringLiteral("Reference"), QRect(16, 16, 656, 41));
    // The keys R and 1 … 5 are told in the buttons' tool tips and descriptions; the captions stay.
    showKey(c.referenceButton, QStringLiteral("R"), QStringLiteral("Přehraje referenci"));
    const QPixmap speaker = speakerPixmap();
    for (int k = 0; k < 5; ++k) {
        // Button1 is the reference, so the object names run two ahead of the index: k = 0 gives
        // Button2, captioned "Vzorek 1".
        c.sampleButtons[k] = makeButton(window, QStringLiteral("Button%1").arg(k + 2),
                                        QStringLiteral("Vzorek %1").arg(k + 1), QRect(kSampleLefts[k], 96, 112, 41));
        showKey(
            c.sampleButtons[k], QString::number(k + 1), QStringLiteral("Přehraje vzorek a přejde na jeho hodnocení"));

        QLabel *indicator = new QLabel(window);
        indicator->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        indicator->setPixmap(speaker);
        indicator->setGeometry(kImageLefts[k], 56, 40, 40);
        indicator->setAccessibleName(QStringLiteral("Přehrávání"));
        indicator->hide();
        c.indicators[k] = indicator;

        TrackBar *slider = new TrackBar(window);
        slider->setObjectName(QStringLiteral("TrackBar%1").arg(k + 1));
        slider->setRange(kRatingMin, kRatingMax);
        slider->setValue(10);
        // Counted in tenths of a rating: a page is 0,1 on the first slider and 0,2 on the others.
        slider->setPageStep(k == 0 ? 1 : 2);
        slider->setGeometry(kTrackLefts[k], 160, 25, 228);
        slider->setAccessibleName(QStringLiteral("Hodnocení vzorku %1").arg(k + 1));
        // Read as ratings ("3,5"), not as tenths.
        slider->setValueDivisor(10);
        c.sliders[k] = slider;

        // The slider was set to 10 before the connection below exists, so the box has to get its
        // first text here.
        QLineEdit *valueBox = new QLineEdit(ratingText(10), window);
        valueBox->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
        valueBox->setReadOnly(true);
        valueBox->setAlignment(Qt::AlignCenter);
        valueBox->setGeometry(kEditLefts[k], 400, 33, 25);
        valueBox->setAccessibleName(QStringLiteral("Hodnota vzorku %1").arg(k + 1));
        // Tab skips the box and a click on it leaves the focus on the current control.
        valueBox->setFocusPolicy(Qt::NoFocus);
        setPixelFont(valueBox, 13);
        c.valueBoxes[k] = valueBox;

        QObject::connect(
            slider, &QSlider::valueChanged, valueBox, [valueBox](int value) { valueBox->setText(ratingText(value)); });
    }

    c.differentLabel = new QLabel(QStringLiteral("Odlišné"), window);
    c.differentLabel->setObjectName(QStringLiteral("Label1"));
    c.differentLabel->move(8, 160);
    setPixelFont(c.differentLabel, 11, true);
    c.differentLabel->adjustSize();
    c.sameLabel = new QLabel(QStringLiteral("Stejné"), window);
    c.sameLabel->setObjectName(QStringLiteral("Label2"));
    c.sameLabel->move(8, 368);
    setPixelFont(c.sameLabel, 11, true);
    c.sameLabel->adjustSize();
    c.rule = new QLabel(QString(131, QLatin1Char('_')), window);
    c.rule->setObjectName(QStringLiteral("Label3"));
    c.rule->move(17, 432);
    // The cap must come before adjustSize(), whose result is held to it: in a window 689 pixels
    // wide the rule gets at most 672 and stops at the right edge.
    c.rule->setMaximumWidth(window->width() - 17);
    c.rule->adjustSize();
    markDecorative(c.rule);

    c.confirmButton = makeButton(window, QStringLiteral("Button7"), QStringLiteral("Další test"),
        QRect(confirmButton, QSize(confirmButtonWidth, 41)));
    c.counter = new QLabel(window);
    c.counter->setObjectName(QStringLiteral("Label4"));
    c.counter->move(counter);
    c.counter->resize(60, 20);
    // Read as "opakování 1 z 2".
    readAsCounter(c.counter, QStringLiteral("opakování"));

    c.indicatorTimer = new QTimer(window);
    c.indicatorTimer->setObjectName(QStringLiteral("Timer1"));
    c.indicatorTimer->setSingleShot(true);
    c.indicatorTimer->setInterval(2500);
    // The handler keeps a reference to `c`, not a copy, so the struct must stay at its address
    // while the timer can fire.
    QObject::connect(c.indicatorTimer, &QTimer::timeout, window, [&c] { hideIndicators(c); });
}

void hideIndicators(RatingControls &c)
{
    // Without the stop, a tick still pending from an earlier press would cut short an indicator
    // shown after this call.
    c.indicatorTimer->stop();
    for (QLabel *indicator : c.indicators)
        indicator->hide();
}

int sampleButtonLeft(int position)
{
    return kSampleLefts[position - 1];
}

void showIndicator(RatingControls &c, int index)
{
    c.indicators[index]->show();
    // A running timer is not restarted: an indicator shown 2000 ms after the first disappears with
    // it, 500 ms later.
    if (!c.indicatorTimer->isActive())
        c.indicatorTimer->start();
}

void resetSliders(RatingControls &c)
{
    for (TrackBar *slider : c.sliders)
        slider->setValue(10);
}

RatingWindow::RatingWindow(const Layout &layout)
{
    configureWindow(this, layout.caption, layout.size.width(), layout.size.height(), TitleButtons::MinimizeClose);
    buildRatingControls(this, m_controls, layout.confirmButton, layout.confirmButtonWidth, layout.counter);
    // The window owns the key handler as its parent, so no pointer is kept. The handler copies the
    // arrays, which must therefore be filled by now.
    new RatingKeys(this, m_controls.referenceButton, m_controls.sampleButtons, m_controls.sliders);
}

#include "platform/widgets/trackbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

TrackBar::TrackBar(QWidget *parent)
    : QSlider(Qt::Vertical, parent)
{
    setTickPosition(QSlider::TicksRight);
    setTickInterval(1);
    setSingleStep(1);
    // Focus by click or tab, never by the wheel: a wheel over an unfocused slider is ignored.
    setFocusPolicy(Qt::StrongFocus);
}

QString TrackBar::valueText(int value, int divisor)
{
    int decimals = 0;
    for (int d = divisor; d >= 10; d /= 10)
        ++decimals;
    return QString::number(double(value) / qMax(1, divisor), 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

void TrackBar::setSelStart(int value)
{
    m_selStart = value;
    update();
}

void TrackBar::setSelEnd(int value)
{
    m_selEnd = value;
    update();
}

void TrackBar::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

void TrackBar::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    const int from = qMax(m_selStart, minimum());
    const int to = qMin(m_selEnd, maximum());
    if (to <= from)
        return;
    // The range is a bar between the handle and the tick marks, running from the centre of the
    // handle at `from` to its centre at `to`, so that it lines up with the ticks of those
    // values. It never overlaps the handle or the groove, whose own fill shows the position.
    QStyleOptionSlider option;
    initStyleOption(&option);
    auto handleAt = [&](int value) {
        QStyleOptionSlider at = option;
        at.sliderPosition = value;
        at.sliderValue = value;
        return style()->subControlRect(QStyle::CC_Slider, &at, QStyle::SC_SliderHandle, this);
    };
    const QRect low = handleAt(from);
    const QRect high = handleAt(to);
    const int left = qMin(low.right() + 2, width() - 3);
    QRect bar(QPoint(left, low.center().y()), QPoint(left + 2, high.center().y()));
    bar = bar.normalized();
    QPainter painter(this);
    painter.fillRect(bar, palette().color(QPalette::Highlight));
    // End marks, one pixel wider on the handle side.
    painter.fillRect(QRect(left - 1, bar.top(), 4, 1), palette().color(QPalette::Highlight));
    painter.fillRect(QRect(left - 1, bar.bottom(), 4, 1), palette().color(QPalette::Highlight));
}

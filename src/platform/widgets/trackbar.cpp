#include "platform/widgets/trackbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

TrackBar::TrackBar(QWidget *parent)
    : QSlider(Qt::Vertical, parent)
{
    setTickPosition(QSlider::TicksRight);
    setTickInterval(1);
    setSingleStep(1);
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

void TrackBar::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    const int from = qMax(m_selStart, minimum());
    const int to = qMin(m_selEnd, maximum());
    if (to <= from)
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = groove.height() - handle.height();
    auto yOf = [&](int value) {
        return groove.top() + handle.height() / 2
            + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span, !option.upsideDown);
    };
    QPainter painter(this);
    const QRect bar(QPoint(qMax(0, groove.left() - 1), yOf(to)), QPoint(qMax(2, groove.left() + 2), yOf(from)));
    painter.fillRect(bar, palette().highlight());
}

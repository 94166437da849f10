#include "ui/waveformstrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

// A press that moves less than this is a click, not a drag: it asks for no segment.
static const int kDragPixels = 3;

WaveformStrip::WaveformStrip(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Průběh reference"));
    setAccessibleDescription(QStringLiteral("Úsek není vybrán"));
}

QRect WaveformStrip::plotArea() const
{
    return rect().adjusted(2, 2, -2, -2);
}

qint64 WaveformStrip::msAt(int x) const
{
    if (m_lengthMs < 1)
        return -1;
    const QRect area = plotArea();
    const int offset = std::clamp(x - area.left(), 0, area.width());
    return qint64(offset) * m_lengthMs / std::max(1, area.width());
}

int WaveformStrip::xOf(qint64 ms) const
{
    const QRect area = plotArea();
    if (m_lengthMs < 1)
        return area.left();
    const qint64 clamped = std::clamp<qint64>(ms, 0, m_lengthMs);
    return area.left() + int(clamped * area.width() / m_lengthMs);
}

void WaveformStrip::showOutline(const Waveform &outline)
{
    m_outline = outline;
    update();
}

void WaveformStrip::showLength(qint64 lengthMs)
{
    m_lengthMs = lengthMs;
    update();
}

void WaveformStrip::showSegment(bool set, qint64 startMs, qint64 endMs, const QString &spoken)
{
    m_segmentSet = set;
    m_startMs = startMs;
    m_endMs = endMs;
    setAccessibleDescription(spoken);
    update();
}

void WaveformStrip::showPosition(qint64 positionMs)
{
    if (positionMs == m_positionMs)
        return;
    m_positionMs = positionMs;
    update();
}

void WaveformStrip::clear()
{
    m_outline = Waveform();
    m_lengthMs = 0;
    m_positionMs = -1;
    m_dragging = false;
    showSegment(false, 0, 0, QStringLiteral("Úsek není vybrán"));
}

void WaveformStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect area = plotArea();

    if (m_segmentSet && m_lengthMs > 0) {
        const int left = xOf(m_startMs);
        const int right = xOf(m_endMs);
        painter.fillRect(QRect(left, area.top(), std::max(1, right - left), area.height()), QColor(255, 214, 102));
    }

    const int middle = area.top() + area.height() / 2;
    const double half = area.height() / 2.0;
    painter.setPen(QColor(40, 90, 160));
    if (m_outline.isEmpty()) {
        painter.drawLine(area.left(), middle, area.right(), middle);
    } else {
        // The outline covers the recording's own length; the strip's width stands for the
        // length it was given (the same for the reference it was made of).
        const qint64 outlineMs = std::max<qint64>(1, m_outline.durationMs());
        const qint64 widthMs = m_lengthMs > 0 ? m_lengthMs : outlineMs;
        const int columns = m_outline.columns();
        for (int x = 0; x < area.width(); ++x) {
            const qint64 ms = qint64(x) * widthMs / area.width();
            if (ms >= outlineMs)
                break;
            const int c = int(std::min<qint64>(columns - 1, ms * columns / outlineMs));
            const float high = std::clamp(m_outline.highs[size_t(c)], -1.0f, 1.0f);
            const float low = std::clamp(m_outline.lows[size_t(c)], -1.0f, 1.0f);
            const int top = middle - int(high * half);
            const int bottom = middle - int(low * half);
            painter.drawLine(area.left() + x, top, area.left() + x, std::max(top, bottom));
        }
    }

    if (m_positionMs >= 0 && m_lengthMs > 0) {
        const int x = std::min(xOf(m_positionMs), area.right());
        painter.fillRect(QRect(x - 1, area.top(), 2, area.height()), QColor(200, 30, 30));
    }

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void WaveformStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_lengthMs < 1) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_dragging = false;
    m_pressX = event->position().toPoint().x();
    m_pressMs = msAt(m_pressX);
    event->accept();
}

void WaveformStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_lengthMs < 1)
        return;
    const int x = event->position().toPoint().x();
    if (!m_dragging && std::abs(x - m_pressX) < kDragPixels)
        return;
    m_dragging = true;
    emit segmentDragged(m_pressMs, msAt(x));
}

void WaveformStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_dragging)
        emit segmentDragged(m_pressMs, msAt(event->position().toPoint().x()));
    m_dragging = false;
}

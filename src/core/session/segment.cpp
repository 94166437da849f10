#include "core/session/segment.h"

#include <algorithm>

QString secondsText(qint64 ms)
{
    const QString sign = ms < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = ms < 0 ? -ms : ms;
    return QStringLiteral("%1%2,%3").arg(sign).arg(magnitude / 1000).arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

bool ListeningSegment::place(qint64 fixed, qint64 other, bool fixedIsStart)
{
    if (m_lengthMs < kMinimumMs)
        return false;
    fixed = std::clamp<qint64>(fixed, 0, m_lengthMs);
    qint64 start = 0;
    qint64 end = 0;
    if (fixedIsStart) {
        start = std::min(fixed, m_lengthMs - kMinimumMs);
        end = std::clamp<qint64>(other, start + kMinimumMs, m_lengthMs);
    } else {
        end = std::max(fixed, kMinimumMs);
        start = std::clamp<qint64>(other, 0, end - kMinimumMs);
    }
    const bool changed = !m_set || start != m_startMs || end != m_endMs;
    m_set = true;
    m_startMs = start;
    m_endMs = end;
    return changed;
}

bool ListeningSegment::setStart(qint64 positionMs)
{
    return place(positionMs, m_set ? m_endMs : m_lengthMs, true);
}

bool ListeningSegment::setEnd(qint64 positionMs)
{
    return place(positionMs, m_set ? m_startMs : 0, false);
}

bool ListeningSegment::setSpan(qint64 fromMs, qint64 toMs)
{
    // The end under the mouse is the one being set; the anchor moves only against an edge.
    if (toMs >= fromMs) {
        // Dragged to the right: the end follows the mouse, the start (the anchor) gives way.
        return place(toMs, fromMs, false);
    }
    return place(toMs, fromMs, true);
}

bool ListeningSegment::clear()
{
    const bool changed = m_set;
    m_set = false;
    m_startMs = m_endMs = 0;
    return changed;
}

bool ListeningSegment::setLoop(bool on)
{
    const bool changed = m_loop != on;
    m_loop = on;
    return changed;
}

void ListeningSegment::setRecordingLength(qint64 lengthMs)
{
    m_lengthMs = lengthMs;
    if (!m_set)
        return;
    if (m_lengthMs < kMinimumMs) {
        clear();
        return;
    }
    if (m_endMs > m_lengthMs)
        place(m_lengthMs, m_startMs, false);
}

bool ListeningSegment::nextRepetition()
{
    return m_keep ? false : clear();
}

void ListeningSegment::newTest(qint64 lengthMs)
{
    clear();
    m_lengthMs = lengthMs;
}

QString ListeningSegment::spokenText() const
{
    if (!m_set)
        return QStringLiteral("Úsek není vybrán");
    return QStringLiteral("Úsek od %1 s do %2 s").arg(secondsText(m_startMs), secondsText(m_endMs));
}

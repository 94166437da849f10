#include "core/session/playposition.h"

#include <algorithm>

qint64 PlayPosition::playEnd() const
{
    if (!m_playback.hasSegment())
        return m_lengthMs;
    return m_lengthMs >= 0 ? std::min(m_playback.segmentEndMs, m_lengthMs) : m_playback.segmentEndMs;
}

qint64 PlayPosition::runningPosition(quint32 tickMs) const
{
    // Signed, so that a tick within the fade-out before the sound starts is before it.
    const qint64 elapsed = qint32(tickMs - m_soundsFrom);
    if (elapsed < 0)
        return m_fromMs;
    const qint64 end = playEnd();
    const qint64 first = m_playback.hasSegment() ? m_playback.segmentStartMs : 0;
    if (!m_playback.loop || end < 0 || end <= first)
        return m_fromMs + elapsed;
    const qint64 period = end - first;
    return first + (m_fromMs - first + elapsed) % period;
}

qint64 PlayPosition::positionAt(quint32 tickMs) const
{
    if (!m_playing)
        return -1;
    const qint64 end = playEnd();
    const qint64 first = m_playback.hasSegment() ? m_playback.segmentStartMs : 0;
    if (end >= 0 && first >= end)
        return -1; // nothing to play (a recording that could not be played)
    const qint64 position = runningPosition(tickMs);
    return end >= 0 && position >= end ? -1 : position;
}

qint64 PlayPosition::lineAt(quint32 tickMs) const
{
    if (!m_playing)
        return m_stoppedAtMs;
    const qint64 position = positionAt(tickMs);
    if (position >= 0)
        return position;
    const qint64 end = playEnd();
    return end > m_fromMs ? end : m_fromMs;
}

qint64 PlayPosition::remainingAt(quint32 tickMs) const
{
    const qint64 position = positionAt(tickMs);
    if (position < 0)
        return 0;
    const qint64 end = playEnd();
    if (end < 0 || m_playback.loop)
        return -1;
    const qint64 elapsed = qint32(tickMs - m_soundsFrom);
    // Before it sounds, the fade-out of the sound it replaced comes first.
    return elapsed < 0 ? end - m_fromMs - elapsed : end - position;
}

qint64 PlayPosition::start(quint32 tickMs, qint64 lengthMs, const Playback &playback)
{
    const bool replacing = playingAt(tickMs);
    // Where the sound replaced is when its fade-out ends, on its own segment and loop.
    const qint64 reached = replacing ? positionAt(tickMs + kSwitchFadeMs) : -1;

    m_lengthMs = lengthMs;
    m_playback = playback;
    // A segment that lies wholly past the end of this (shorter) recording does not apply to it:
    // the output plays the recording whole, so that it is heard at all.
    if (playback.hasSegment() && lengthMs >= 0 && playback.segmentStartMs >= lengthMs)
        m_playback.segmentStartMs = m_playback.segmentEndMs = 0;
    const qint64 first = m_playback.hasSegment() ? m_playback.segmentStartMs : 0;
    const qint64 end = playEnd();
    m_fromMs = first;
    if (playback.start == Playback::Start::SameMoment && reached >= first && (end < 0 || reached < end))
        m_fromMs = reached;
    m_soundsFrom = replacing ? tickMs + kSwitchFadeMs : tickMs;
    m_playing = true;
    return m_fromMs;
}

void PlayPosition::stop(quint32 tickMs)
{
    m_stoppedAtMs = lineAt(tickMs);
    m_playing = false;
}

#include "core/session/listening.h"

#include "core/session/sessionlogic.h"
#include "core/workspace/sessionstate.h"
#include "core/workspace/workspace.h"

#include <QStringList>

// How long a sound started at `startedAt` and lasting `duration` (below 0: unknown) has been
// heard at `now`.
static qint64 heardUntil(quint32 startedAt, qint64 duration, quint32 now)
{
    const qint64 elapsed = qint64(quint32(now - startedAt));
    return duration < 0 ? elapsed : qMin(elapsed, duration);
}

void ListeningTracker::reset()
{
    *this = ListeningTracker();
}

void ListeningTracker::played(int source, quint32 tickMs, qint64 durationMs)
{
    Q_ASSERT(source >= 0 && source < PresentationPlays::kSources);
    if (m_playing >= 0)
        m_heardMs[size_t(m_playing)] += heardUntil(m_startedAt, m_duration, tickMs);
    if (!m_anyPlayed) {
        m_anyPlayed = true;
        m_firstAt = tickMs;
    }
    ++m_presses[size_t(source)];
    m_playing = source;
    m_startedAt = tickMs;
    m_duration = durationMs;
}

void ListeningTracker::continued(quint32 tickMs, qint64 durationMs)
{
    if (m_playing < 0)
        return;
    m_heardMs[size_t(m_playing)] += heardUntil(m_startedAt, m_duration, tickMs);
    m_startedAt = tickMs;
    m_duration = durationMs;
}

PresentationPlays ListeningTracker::figuresAt(quint32 tickMs) const
{
    PresentationPlays plays;
    plays.presses = m_presses;
    plays.heardMs = m_heardMs;
    if (m_playing >= 0)
        plays.heardMs[size_t(m_playing)] += heardUntil(m_startedAt, m_duration, tickMs);
    if (m_anyPlayed)
        plays.firstSoundToConfirmMs = qint64(quint32(tickMs - m_firstAt));
    plays.loopOrSegmentUsed = m_loopOrSegmentUsed;
    return plays;
}

std::vector<int> ListeningTracker::unplayedPositions() const
{
    std::vector<int> positions;
    for (int position = 1; position <= 5; ++position) {
        if (m_presses[size_t(position)] == 0)
            positions.push_back(position);
    }
    return positions;
}

ConfirmPermission confirmPermission(const std::vector<int> &unplayedPositions)
{
    if (unplayedPositions.empty())
        return {};
    QStringList numbers;
    for (const int position : unplayedPositions)
        numbers << QString::number(position);
    const QString text = unplayedPositions.size() == 1
        ? QStringLiteral("Nejprve si poslechněte vzorek %1.").arg(numbers.first())
        : QStringLiteral("Nejprve si poslechněte vzorky %1.").arg(numbers.join(QStringLiteral(", ")));
    return { false, text };
}

Status logPresentation(const Workspace &workspace, SessionState &state, PresentationPlays plays)
{
    plays.test = state.currentTest;
    plays.repetition = state.currentRepetition;
    plays.positionSamples = currentPositionSamples(state);
    return state.playLog->append(workspace.path(names::playLog(state.participantNumber)), plays);
}

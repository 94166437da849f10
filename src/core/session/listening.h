#pragma once
// What the listener hears in one repetition of a test: which recordings were started, how often,
// and for how long each was heard, counted on the program's millisecond tick (Clock) so that
// tests script the time. A sound is heard from its start until another one replaces it, it ends
// (its duration), or the repetition is confirmed; time after the confirmation counts nowhere.
// The flow feeds it; the play log (playlogfile.h) stores what it gives at each confirmation, and
// the must-listen option reads which positions are still unplayed.

#include "core/workspace/playlogfile.h"
#include "core/workspace/result.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

class ListeningTracker
{
public:
    // A new repetition is on screen: nothing played yet.
    void reset();
    // `source` (0 reference, 1..5 position) was started at `tickMs` and lasts `durationMs`
    // (0 for a recording that could not be played, which sounds the alert; below 0 when the
    // length is unknown: heard until replaced or confirmed). The sound playing is replaced.
    void played(int source, quint32 tickMs, qint64 durationMs);
    // The sound playing was started again at `tickMs` at the same moment with another segment or
    // loop (not a press): it now lasts `durationMs` from `tickMs`, as for played(). Nothing
    // playing: nothing changes.
    void continued(quint32 tickMs, qint64 durationMs);
    // The repetition was listened to with a loop or a segment (a press played with one, or one
    // was changed while a sound played): the play log says so.
    void loopOrSegmentUsed() { m_loopOrSegmentUsed = true; }
    // The figures as they stand at `tickMs` (the confirmation), the running sound counted up to
    // then; nothing changes, so a confirmation that fails to store goes on counting. Ticks are
    // taken modulo 2^32, so the counter may wrap within a repetition.
    PresentationPlays figuresAt(quint32 tickMs) const;
    // The positions 1..5 not yet played in this repetition, ascending.
    std::vector<int> unplayedPositions() const;

private:
    std::array<int, PresentationPlays::kSources> m_presses {};
    std::array<qint64, PresentationPlays::kSources> m_heardMs {};
    int m_playing = -1; // the source playing, -1 none
    quint32 m_startedAt = 0;
    qint64 m_duration = -1;
    bool m_anyPlayed = false;
    quint32 m_firstAt = 0;
    bool m_loopOrSegmentUsed = false;
};

// What must-listen allows: "Další test" is enabled once every position of the repetition has
// been played at least once.
struct ConfirmPermission
{
    bool allowed = true;
    // The confirm button's accessible description: "" when allowed, else which positions are
    // still unplayed ("Nejprve si poslechněte vzorky 2, 4.").
    QString description;
};
ConfirmPermission confirmPermission(const std::vector<int> &unplayedPositions);

class Workspace;
struct SessionState;

// Appends the presentation now on screen (the current test and repetition of `state`, with its
// samples) to the session's play log, synced before success. Called as the listener confirms,
// before the rating row is stored: a failure names the file and the confirmation is not taken.
Status logPresentation(const Workspace &workspace, SessionState &state, PresentationPlays plays);

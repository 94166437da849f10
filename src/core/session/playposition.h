#pragma once
// Where in its recording the sound playing is, on the program's millisecond tick (Clock): the
// listening aids' play position line and the place where `[` and `]` put the segment's ends.
// It follows the sound output's rules for a sound started with a segment, a loop and at the same
// moment as the one it replaces, to the millisecond (the output keeps them to the sample):
// - A replaced sound fades out over kSwitchFadeMs; the new one sounds from the end of that fade.
//   From silence it sounds at once.
// - "Same moment": the new recording continues at the position the old one reaches at the end of
//   its fade-out, so time runs on through the switch. From silence, or when that position lies
//   outside the new recording or outside the segment (past the end of the shorter of two
//   recordings), it starts at the segment's start (the recording's start without a segment).
// - A segment that reaches past the recording's end ends there; one that lies wholly past it (a
//   recording shorter than the one the segment was chosen on) does not apply: it plays whole. Without a loop the sound stops
//   at the segment's end (the recording's end without one); with a loop it starts again at the
//   segment's start, so a position runs round [start, end) (the ends' ramps lie within it).
// Ticks wrap at 2^32, as the clock's do.

#include "platform/sound/sound.h"

#include <QtGlobal>

// The output's fade-out of a replaced sound.
constexpr int kSwitchFadeMs = 5;

class PlayPosition
{
public:
    // A recording `lengthMs` long (below 0: not known, so it plays on without an end unless a
    // segment ends it; 0: it could not be played) is started at `tickMs` as `playback` says (the
    // Playback the output was given), replacing the sound playing. Returns the position it starts
    // from, in ms.
    qint64 start(quint32 tickMs, qint64 lengthMs, const Playback &playback);
    // The sound playing stops at `tickMs` (the alert replaced it); the line stays where it was.
    void stop(quint32 tickMs);
    // Nothing played yet (a new test): the line at the start.
    void reset() { *this = PlayPosition(); }

    // The position in the recording at `tickMs`, in ms; -1 when nothing plays.
    qint64 positionAt(quint32 tickMs) const;
    bool playingAt(quint32 tickMs) const { return positionAt(tickMs) >= 0; }
    // Where the line stands at `tickMs`: the position playing, else where the last sound
    // stopped (the segment's or the recording's end for one that played out), 0 before any.
    qint64 lineAt(quint32 tickMs) const;
    // How long the sound playing still sounds from `tickMs`: -1 without an end (a loop, an
    // unknown length), 0 when nothing plays.
    qint64 remainingAt(quint32 tickMs) const;

private:
    // The position at `tickMs` without the end cut off: it may lie before `m_from` during the
    // fade-out of the sound replaced and at or past the end of a sound that played out.
    qint64 runningPosition(quint32 tickMs) const;
    // The end of the stretch that plays: the segment's end within the recording, -1 unknown.
    qint64 playEnd() const;

    bool m_playing = false;
    quint32 m_soundsFrom = 0; // the tick at which the recording sounds from m_fromMs
    qint64 m_fromMs = 0;
    qint64 m_lengthMs = -1;
    Playback m_playback; // its segment and loop (a segment that does not apply dropped)
    qint64 m_stoppedAtMs = 0; // the line when nothing plays
};

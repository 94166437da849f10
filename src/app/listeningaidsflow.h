#pragma once
// The listening aids of the rating screen while a test is on it: the segment and loop the
// listener sets with the strip, its keys and "Smyčka" / "Ponechat úsek", presses that play at the
// same moment as the sound of the test playing, the play position line, and the reference's
// outline. The session flow hands it the presses of a test whose study has "Pomůcky poslechu" on;
// with the aids off it does nothing and the screen is as without them.

#include "core/session/playposition.h"
#include "core/session/segment.h"
#include "platform/sound/sound.h"

#include <QString>
#include <functional>
#include <memory>

class Clock;
class ListeningTracker;
class QTimer;
class RatingWindow;
class SoundOutput;
class WaveformSource;

class ListeningAidsFlow
{
public:
    // Every press it plays is counted in `listening` (the play log of the repetition on screen).
    // `waveforms` (may be null: the strip then draws no outline) makes the reference's outline.
    ListeningAidsFlow(SoundOutput &sound, const Clock &clock, RatingWindow &screen, WaveformSource *waveforms,
        ListeningTracker &listening);
    ~ListeningAidsFlow();

    // A new listener: no loop, no kept segment.
    void newListener() { m_segment.reset(); }
    // A test opens with the aids `on` or off. On: the strip starts empty, without a segment, and
    // the outline of the reference at `referencePath` is asked for (after the recordings' preload,
    // so that it never holds back the first sound).
    void openTest(bool on, const QString &referencePath);
    bool isOn() const { return m_on; }

    // The listener asks to hear `source` (0 the reference, 1..5 a position), the recording at
    // `path`: with the segment and the loop, at the same moment as the sound of this test playing
    // (from the segment's start out of silence).
    void play(int source, const QString &path);
    // The alert replaced the sound playing (a position whose sample cannot be played).
    void alerted();
    // The next repetition is on screen: the segment is reset unless "Ponechat úsek" is ticked.
    void nextRepetition();
    // The test leaves the screen (completed, or the close box): a loop plays out to its segment's
    // end instead of on, as the output has no stop.
    void leaveTest();

    // The listener's changes (ignored while the aids are off): `[` and `]` put the segment's start
    // or end where the play position line stands, `\` clears it, a drag over the strip sets both
    // ends, "Smyčka" and "Ponechat úsek". A change of the segment or the loop while a sound plays
    // starts the sound again at the same moment with the new ones, so it applies at once, and
    // marks the repetition as listened to with a loop or segment.
    void setSegmentStart();
    void setSegmentEnd();
    void clearSegment();
    void dragSegment(qint64 fromMs, qint64 toMs);
    void setLoop(bool on);
    void setKeepSegment(bool on);

    // Moves the play position line to where the sound is now; the line's timer calls it while a
    // sound plays and stops when none does.
    void showPlayPositionNow();
    bool playPositionTimerRunning() const;

private:
    // How the aids play now: the segment and loop, at the same moment or from the segment's start.
    Playback playback(Playback::Start start) const;
    // The segment or loop changed: shown, and the sound playing started again with them.
    // `byListener` false (a new repetition's reset) leaves the play log's mark alone.
    void changed(bool byListener);
    // The reference's length for the segment, asked of the output when still unknown.
    void knowReferenceLength();
    void learnReferenceLength(qint64 lengthMs);
    // A change of the segment by the listener, given where the play position line stands; it
    // returns whether the segment changed.
    void changeSegment(const std::function<bool(ListeningSegment &, qint64 lineMs)> &change);

    SoundOutput &m_sound;
    const Clock &m_clock;
    RatingWindow &m_screen;
    WaveformSource *m_waveforms;
    ListeningTracker &m_listening;
    bool m_on = false;
    QString m_referencePath;
    ListeningSegment m_segment; // the segment and ticks (a new listener: off)
    PlayPosition m_position;    // where the sound of this test playing is
    int m_source = -1;          // the source playing, -1 none
    QString m_path;             // its recording
    qint64 m_lengthMs = -1;     // and that recording's length
    std::unique_ptr<QTimer> m_positionTimer;
};

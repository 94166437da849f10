#pragma once
// The listening aids' segment of the rating screen: a stretch [start, end] of the test's reference,
// in milliseconds from its start, that every recording of the test keeps to, and the two ticks
// beside it, "Smyčka" (loop playback) and "Ponechat úsek" (keep the segment for the next
// repetition). The flow changes it from the listener's keys and mouse and hands it to the sound
// output and the screen.
//
// A segment is never shorter than kMinimumMs and always lies within the recording. When a key or
// a drag would make it shorter or reversed, the end just set stays where it was put and the other
// end moves away from it to kMinimumMs; when that would leave the recording, the segment is
// kMinimumMs long against the recording's edge. Without a segment, `[` makes one from the position
// to the recording's end and `]` one from its start to the position. A recording shorter than
// kMinimumMs, or one whose length is not known yet, takes no segment.

#include <QString>
#include <QtGlobal>

class ListeningSegment
{
public:
    static constexpr qint64 kMinimumMs = 500;

    // The recording the segment lies in is `lengthMs` long (below 0: not known). A segment that
    // no longer fits is fitted again as above, or cleared when the recording is too short.
    void setRecordingLength(qint64 lengthMs);
    qint64 recordingLengthMs() const { return m_lengthMs; }

    bool isSet() const { return m_set; }
    qint64 startMs() const { return m_set ? m_startMs : 0; }
    qint64 endMs() const { return m_set ? m_endMs : 0; }

    // `[`: the start at `positionMs`. Returns whether the segment changed.
    bool setStart(qint64 positionMs);
    // `]`: the end at `positionMs`.
    bool setEnd(qint64 positionMs);
    // A drag of the mouse from `fromMs` (where the button went down, which stays) to `toMs`
    // (where it is now): the segment between the two, in either order.
    bool setSpan(qint64 fromMs, qint64 toMs);
    // `\`: no segment.
    bool clear();

    bool loop() const { return m_loop; }
    // Returns whether the loop changed.
    bool setLoop(bool on);
    bool keep() const { return m_keep; }
    void setKeep(bool on) { m_keep = on; }

    // The next repetition is on screen: the segment is cleared unless "Ponechat úsek" is ticked.
    // Returns whether the segment changed.
    bool nextRepetition();
    // A new test: its reference is `lengthMs` long (below 0: not known yet); the segment is
    // cleared whatever "Ponechat úsek" says (it belonged to another recording). The two ticks
    // stay as the listener left them.
    void newTest(qint64 lengthMs);
    // A new listener: everything off.
    void reset() { *this = ListeningSegment(); }

    // What a screen reader reads of it: "Úsek od 1,250 s do 3,750 s", or "Úsek není vybrán".
    QString spokenText() const;

private:
    // Puts the end that was just set (`fixed`) where asked within the recording and moves the
    // other one (`other`) away from it to at least kMinimumMs; `fixedIsStart` says which is which.
    bool place(qint64 fixed, qint64 other, bool fixedIsStart);

    qint64 m_lengthMs = -1;
    bool m_set = false;
    qint64 m_startMs = 0;
    qint64 m_endMs = 0;
    bool m_loop = false;
    bool m_keep = false;
};

// Milliseconds as seconds with three decimals and a decimal comma: 1250 → "1,250".
QString secondsText(qint64 ms);

#pragma once
// Sound output. Playback is asynchronous: playWav returns at once and a new sound replaces the
// one playing. A missing or undecodable file gives the alert sound instead, never an error.

#include <QString>
#include <QStringList>
#include <QtGlobal>

// How playWavAt plays a recording: the expert listener's aids (switching at the same moment, a
// chosen segment, a loop). The default plays the recording whole from its first sample, exactly
// as playWav does.
struct Playback
{
    enum class Start {
        // From the segment's start (the recording's first sample without a segment).
        SegmentStart,
        // When a recording plays (or is fading out), the new one continues at the time position,
        // in seconds from the start, that the old one reaches at the end of its fade-out: time
        // runs on through the switch. From silence, or when that position lies outside the new
        // recording or outside the segment, as SegmentStart.
        SameMoment,
    };
    Start start = Start::SegmentStart;
    // The segment [segmentStartMs, segmentEndMs) that playback keeps to, in milliseconds from the
    // recording's start; segmentEndMs <= segmentStartMs means the whole recording. A segment that
    // reaches past the recording's end ends there; one that lies wholly past it (a recording
    // shorter than the one the segment was chosen on) does not apply, and the whole recording
    // plays. A segment too short for two fades shares its length between the fade-in and the
    // fade-out.
    qint64 segmentStartMs = 0;
    qint64 segmentEndMs = 0;
    // At the segment's end (the recording's end without one) the sound fades out over
    // SoundMixer::fadeMs and starts again at the segment's start with a fade-in of the same
    // length, until it is replaced. Without a loop it fades out at the segment's end and stops.
    bool loop = false;

    bool hasSegment() const { return segmentEndMs > segmentStartMs; }
    // Exactly what playWav does.
    bool isPlain() const { return start == Start::SegmentStart && !hasSegment() && !loop; }
    bool operator==(const Playback &other) const
    {
        return start == other.start && segmentStartMs == other.segmentStartMs
            && segmentEndMs == other.segmentEndMs && loop == other.loop;
    }
};

class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Starts playing the WAV file at the absolute `path`.
    virtual void playWav(const QString &path) = 0;
    // Starts playing the WAV file at `path` as `playback` says, replacing the sound playing: the
    // old one fades out over the mixer's fade, and a new one that does not start at its first
    // sample fades in over the same length (never a cross-fade). A plain Playback is playWav.
    virtual void playWavAt(const QString &path, const Playback &playback)
    {
        (void)playback;
        playWav(path);
    }
    // Decodes these files ahead (absolute paths) so that a later playWav only starts output; it may
    // return before they are decoded. Recordings decoded earlier and not in the list may be dropped.
    virtual void preload(const QStringList &paths) = 0;
    // The alert sound, for a recording that cannot be played or must not be opened.
    virtual void alert() = 0;
    // How long the recording at `path` plays, in milliseconds (the play log counts a sound as
    // heard until it ends): 0 for one that cannot be played (the alert sounds instead), below 0
    // when the output cannot tell.
    virtual qint64 durationMs(const QString &path) { (void)path; return -1; }
};

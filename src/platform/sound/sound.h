#pragma once
// Sound output. Playback is asynchronous: playWav returns at once and a new sound replaces the
// one playing. A missing or undecodable file gives the alert sound instead, never an error.

#include <QString>
#include <QStringList>

class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Starts playing the WAV file at the absolute `path`.
    virtual void playWav(const QString &path) = 0;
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

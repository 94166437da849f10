#pragma once
// The outline of a recording, made off the window thread: the listening aids' strip asks for the
// reference's outline as a test opens and draws it when it arrives.

#include "core/recordings/waveform.h"

#include <QString>
#include <functional>

class WaveformSource
{
public:
    using Ready = std::function<void(const QString &path, const Waveform &outline)>;

    virtual ~WaveformSource() = default;
    // Returns at once. `ready` is called later on the calling (window) thread with the outline of
    // the recording at `path` in `columns` columns, or with an empty outline when the file cannot
    // be read. A new request replaces the one pending: the earlier one's `ready` is never called.
    virtual void requestWaveform(const QString &path, int columns, Ready ready) = 0;
    // Drops the pending request, if any: its `ready` is never called.
    virtual void cancelWaveform() = 0;
};

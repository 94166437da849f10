#pragma once
// The outline of a recording over time that the listening aids draw below the rating screen: for
// each of a fixed number of columns, the lowest and the highest sample of the channels played
// within the column's stretch of frames.

#include <QtGlobal>
#include <vector>

struct Waveform
{
    int sampleRate = 0;
    qint64 frames = 0;
    // Per column, from the recording's start: the extremes over the channels, full scale ±1.
    std::vector<float> lows;
    std::vector<float> highs;

    int columns() const { return int(highs.size()); }
    bool isEmpty() const { return highs.empty() || frames <= 0 || sampleRate <= 0; }
    qint64 durationMs() const { return sampleRate > 0 ? frames * 1000 / sampleRate : 0; }
};

// Builds the outline of a recording of `frames` frames block by block, as it is read, so that a
// long recording need not be held in memory. Frames are shared out evenly: column c covers
// [c·frames/columns, (c+1)·frames/columns); in a recording of fewer frames than columns a column
// shows the frame it falls on.
class WaveformBuilder
{
public:
    WaveformBuilder(qint64 frames, int sampleRate, int columns);
    // The next `count` frames, each `stride` samples long, of which the first `channels` count.
    // Frames beyond the announced `frames` are ignored.
    void add(const float *samples, qint64 count, int stride, int channels);
    // The outline. When fewer frames came than announced (a header that promises more than the
    // data holds), the outline covers the frames that came, on the announced time axis, and the
    // columns beyond stay flat.
    Waveform finish();

private:
    void include(int column, const float *frame, int channels);
    qint64 columnStart(int column) const;

    Waveform m_outline;
    qint64 m_added = 0;
    int m_column = 0;       // the column the next frame falls in
    qint64 m_columnEnd = 0; // the first frame after it
};

// The outline of `frames` interleaved frames of `channels` channels in `columns` columns (at
// least 1). No frames or no samples: an empty outline.
Waveform waveformOf(const float *interleaved, qint64 frames, int channels, int sampleRate, int columns);

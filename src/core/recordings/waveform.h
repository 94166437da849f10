#pragma once
// The outline of a recording over time that the listening aids draw below the rating screen: for
// each of a fixed number of columns, the lowest and the highest sample of every channel within
// the column's stretch of frames.

#include <QtGlobal>
#include <vector>

struct Waveform
{
    int sampleRate = 0;
    qint64 frames = 0;
    // Per column, from the recording's start: the extremes over all channels, full scale ±1.
    std::vector<float> lows;
    std::vector<float> highs;

    int columns() const { return int(highs.size()); }
    bool isEmpty() const { return highs.empty() || frames <= 0 || sampleRate <= 0; }
    qint64 durationMs() const { return sampleRate > 0 ? frames * 1000 / sampleRate : 0; }
};

// The outline of `frames` interleaved frames of `channels` channels in `columns` columns (at
// least 1). Frames are shared out evenly: column c covers [c·frames/columns, (c+1)·frames/columns);
// a recording shorter than `columns` frames repeats frames in neighbouring columns. No frames:
// an empty outline.
Waveform waveformOf(const float *interleaved, qint64 frames, int channels, int sampleRate, int columns);

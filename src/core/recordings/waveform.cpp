#include "core/recordings/waveform.h"

#include <algorithm>

Waveform waveformOf(const float *interleaved, qint64 frames, int channels, int sampleRate, int columns)
{
    Waveform outline;
    outline.sampleRate = sampleRate;
    outline.frames = frames;
    if (!interleaved || frames <= 0 || channels <= 0 || columns <= 0)
        return outline;
    outline.lows.assign(size_t(columns), 0.0f);
    outline.highs.assign(size_t(columns), 0.0f);
    for (int c = 0; c < columns; ++c) {
        qint64 first = frames * c / columns;
        qint64 end = frames * (c + 1) / columns;
        if (end <= first) // fewer frames than columns: the column shows the frame it falls on
            end = std::min(frames, first + 1);
        const float *from = interleaved + first * channels;
        const float *to = interleaved + end * channels;
        const auto [low, high] = std::minmax_element(from, to);
        outline.lows[size_t(c)] = *low;
        outline.highs[size_t(c)] = *high;
    }
    return outline;
}

#include "core/recordings/waveform.h"

#include <algorithm>
#include <limits>

WaveformBuilder::WaveformBuilder(qint64 frames, int sampleRate, int columns)
{
    m_outline.sampleRate = sampleRate;
    m_outline.frames = std::max<qint64>(frames, 0);
    if (m_outline.frames > 0 && columns > 0) {
        // Extremes start inverted, so the first frame of a column sets both; finish() flattens
        // the columns no frame reached.
        m_outline.lows.assign(size_t(columns), std::numeric_limits<float>::infinity());
        m_outline.highs.assign(size_t(columns), -std::numeric_limits<float>::infinity());
        m_columnEnd = columnStart(1);
    }
}

qint64 WaveformBuilder::columnStart(int column) const
{
    return m_outline.frames * column / m_outline.columns();
}

void WaveformBuilder::include(int column, const float *frame, int channels)
{
    float &low = m_outline.lows[size_t(column)];
    float &high = m_outline.highs[size_t(column)];
    for (int ch = 0; ch < channels; ++ch) {
        low = std::min(low, frame[ch]);
        high = std::max(high, frame[ch]);
    }
}

void WaveformBuilder::add(const float *samples, qint64 count, int stride, int channels)
{
    const int columns = m_outline.columns();
    if (!samples || columns == 0 || stride <= 0 || channels <= 0)
        return;
    channels = std::min(channels, stride);
    count = std::min(count, m_outline.frames - m_added);
    const float *frame = samples;
    if (m_outline.frames < columns) {
        // Fewer frames than columns: each column shows the one frame it falls on, and a frame
        // may fall on several neighbouring columns.
        for (qint64 i = 0; i < count; ++i, ++m_added, frame += stride) {
            for (; m_column < columns && columnStart(m_column) == m_added; ++m_column)
                include(m_column, frame, channels);
        }
        return;
    }
    // Otherwise the columns do not overlap: run through each column's frames in one go.
    while (count > 0 && m_column < columns) {
        const qint64 run = std::min(count, m_columnEnd - m_added);
        float low = m_outline.lows[size_t(m_column)];
        float high = m_outline.highs[size_t(m_column)];
        for (qint64 i = 0; i < run; ++i, frame += stride) {
            for (int ch = 0; ch < channels; ++ch) {
                low = std::min(low, frame[ch]);
                high = std::max(high, frame[ch]);
            }
        }
        m_outline.lows[size_t(m_column)] = low;
        m_outline.highs[size_t(m_column)] = high;
        count -= run;
        m_added += run;
        if (m_added == m_columnEnd) {
            ++m_column;
            m_columnEnd = m_column + 1 < columns ? columnStart(m_column + 1) : m_outline.frames;
        }
    }
}

Waveform WaveformBuilder::finish()
{
    for (size_t c = 0; c < m_outline.highs.size(); ++c) {
        if (m_outline.lows[c] > m_outline.highs[c])
            m_outline.lows[c] = m_outline.highs[c] = 0.0f;
    }
    return std::move(m_outline);
}

Waveform waveformOf(const float *interleaved, qint64 frames, int channels, int sampleRate, int columns)
{
    if (!interleaved || channels <= 0)
        return {};
    WaveformBuilder builder(frames, sampleRate, columns);
    builder.add(interleaved, frames, channels, channels);
    return builder.finish();
}

#pragma once
// Recordings that tests write themselves with libsndfile: a sine of a known level and phase, with
// silence before it if asked, in any WAV sample format. For tests that link platform (libsndfile).

#include <QFile>
#include <QString>

#include <sndfile.h>

#include <cmath>
#include <vector>

struct TestTone
{
    int sampleRate = 48000;
    int channels = 2;
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    double seconds = 10.0;
    double hz = 1000.0;
    double peakDbfs = -23.0;   // the sine's amplitude (its peak), dB below full scale
    double phaseDegrees = 0.0; // phase of the first sample
    double silenceBefore = 0.0; // seconds of digital silence before the sine
    double floor = 0.0;         // amplitude (linear) of a 50 Hz hum under the silence, 0: none
};

// The tone's samples, interleaved, every channel the same.
inline std::vector<double> toneSamples(const TestTone &tone)
{
    const qint64 silent = qint64(std::llround(tone.silenceBefore * tone.sampleRate));
    const qint64 frames = silent + qint64(std::llround(tone.seconds * tone.sampleRate));
    const double amplitude = std::pow(10.0, tone.peakDbfs / 20.0);
    const double pi = 3.14159265358979323846;
    std::vector<double> samples(size_t(frames * tone.channels));
    for (qint64 i = 0; i < frames; ++i) {
        double value = 0;
        if (i < silent)
            value = tone.floor * std::sin(2 * pi * 50.0 * double(i) / tone.sampleRate);
        else
            value = amplitude
                * std::sin(2 * pi * tone.hz * double(i - silent) / tone.sampleRate + tone.phaseDegrees * pi / 180.0);
        for (int c = 0; c < tone.channels; ++c)
            samples[size_t(i * tone.channels + c)] = value;
    }
    return samples;
}

// Writes interleaved `samples` to `path`; false when libsndfile refuses.
inline bool writeSamples(const QString &path, const std::vector<double> &samples, int sampleRate, int channels,
                         int format)
{
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = sf_count_t(samples.size()) / channels;
    const bool written = sf_writef_double(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

inline bool writeTone(const QString &path, const TestTone &tone)
{
    return writeSamples(path, toneSamples(tone), tone.sampleRate, tone.channels, tone.format);
}

// The samples of the recording at `path` as doubles (libsndfile's scaling), and its header.
inline std::vector<double> readSamples(const QString &path, SF_INFO *info = nullptr)
{
    SF_INFO header {};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &header);
    std::vector<double> samples;
    if (file) {
        samples.resize(size_t(header.frames * header.channels));
        sf_readf_double(file, samples.data(), header.frames);
        sf_close(file);
    }
    if (info)
        *info = header;
    return samples;
}

#pragma once
// Recordings the benchmarks write for themselves: 48 kHz stereo noise, with a tone under it if
// asked, rather than silence, so that no encoding shortcut or gate flatters a figure.

#include <QFile>
#include <QString>

#include <sndfile.h>

#include <cmath>
#include <random>
#include <vector>

struct BenchRecording
{
    int seconds = 10;
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    float noise = 0.5f; // the noise's largest amplitude
    float tone = 0.0f;  // the amplitude of a sine of 220 Hz + seed, 0: none
};

// False when the file cannot be written whole.
inline bool writeBenchRecording(const QString &path, unsigned seed, const BenchRecording &recording = {})
{
    SF_INFO info {};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = recording.format;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-recording.noise, recording.noise);
    const sf_count_t frames = sf_count_t(recording.seconds) * info.samplerate;
    std::vector<float> data(size_t(frames * info.channels));
    const double step = 2 * 3.14159265358979 * (220.0 + seed) / info.samplerate;
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = noise(random) + recording.tone * float(std::sin(double(i / 2) * step));
    const bool written = sf_writef_float(file, data.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

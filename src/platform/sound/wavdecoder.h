#pragma once
// Decoding of WAV recordings into memory, ready for output without further conversion.

#include "core/workspace/result.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

// An allocator whose resize() leaves new elements uninitialised: a decoded recording is written
// whole right after it is sized, and zeroing its megabytes first would cost the window thread
// as much time again (a pass over memory that has not been touched yet) when a test opens.
template <typename T> struct UninitialisedAllocator : std::allocator<T>
{
    template <typename U> struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U> &) noexcept { }
    template <typename U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

// A recording decoded to 32-bit float samples, interleaved, full scale = ±1.0. Integer PCM up to
// 24 bits is represented exactly; 32-bit integer PCM keeps its top 24 bits. The sample rate is
// the file's own: nothing is resampled.
struct DecodedAudio
{
    int sampleRate = 0;
    int channels = 0;     // 1 or 2: what is played
    int fileChannels = 0; // as in the file; beyond two, only the first two are kept
    std::vector<float, UninitialisedAllocator<float>> samples; // resize() leaves new samples unset
    // Played again from its first frame at its end, until it is replaced (a generated calibration
    // signal); a recording read from a file plays once.
    bool loops = false;

    qint64 frames() const { return channels > 0 ? qint64(samples.size()) / channels : 0; }
    double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

// Decodes the WAV file at `path` (RIFF WAVE including WAVE_FORMAT_EXTENSIBLE, RF64 and Wave64;
// any sample encoding libsndfile reads: 8-bit unsigned, 16/24/32-bit integer, 32/64-bit float,
// A-law, µ-law, ADPCM). A file with more than two channels keeps its first two (front left and
// right in the WAV channel order), unchanged rather than mixed. A valid file with no samples
// decodes to zero frames.
// Fails with a Czech message naming the file when it is missing, is a folder, cannot be read, is
// not a WAV recording, is damaged, or would need more than `maxSamples` samples in memory.
Expected<std::shared_ptr<const DecodedAudio>> decodeWav(const QString &path,
                                                        qint64 maxSamples = qint64(256) << 20);
// The same for the bytes of a WAV file already in memory; `name` names it in messages.
Expected<std::shared_ptr<const DecodedAudio>> decodeWavBytes(const QByteArray &bytes, const QString &name,
                                                             qint64 maxSamples = qint64(256) << 20);

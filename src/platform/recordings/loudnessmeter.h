#pragma once
// The recording check's meter: libsndfile reads the WAV file, libebur128 measures it
// (EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK: integrated loudness with the BS.1770-4 K-weighting and
// gating, and the 4×-oversampled true peak); no filter of our own. The channel map is
// libebur128's default, which is the WAV order (L, R, C, LFE unused, Ls, Rs).
//
// withGain() writes with libsndfile in the file's own container and sample format: integer PCM
// is scaled in its own bit depth and rounded to the nearest step (no dither), so a gain of 0 dB
// gives back the same samples; float and other encodings go through doubles.
//
// Recordings of 1 000 to 384 000 Hz with up to 32 channels are measured; others are refused with
// a Czech message (libebur128 keeps a few hundred milliseconds of every channel in memory).

#include "core/recordings/recordingfigures.h"

class LoudnessMeter : public RecordingMeter
{
public:
    Expected<RecordingFigures> measure(const QString &path) const override;
    Expected<QByteArray> withGain(const QString &path, double gainDb) const override;
    // The same for the bytes of a WAV file already in memory; `name` names it in messages.
    Expected<RecordingFigures> measureBytes(const QByteArray &bytes, const QString &name) const;
    Expected<QByteArray> withGainBytes(const QByteArray &bytes, const QString &name, double gainDb) const;
};

// The loudness (LUFS) and the true peak (dBTP) of interleaved float samples, as measure() gives
// them for a file (the calibration signals are set with it).
struct LoudnessOfSamples
{
    double loudness = 0;
    double truePeak = 0;
};
LoudnessOfSamples measureSamples(const float *samples, qint64 frames, int channels, int sampleRate);

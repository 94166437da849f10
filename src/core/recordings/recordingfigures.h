#pragma once
// What the recording check knows of one WAV file, and the interface of the meter that measures
// it and writes it again with a gain. The meter (platform/recordings: libsndfile and libebur128)
// is handed in from outside, so that the check's logic links only Qt Core.

#include "core/workspace/result.h"

#include <QByteArray>
#include <QString>

struct RecordingFigures
{
    int sampleRate = 0;       // Hz
    int channels = 0;         // as in the file
    int bitDepth = 0;         // bits of a PCM or float sample; 0 for other encodings (ADPCM, µ-law …)
    bool floatingPoint = false;
    qint64 frames = 0;
    double seconds = 0;       // frames / sampleRate
    // Integrated loudness (ITU-R BS.1770-4, EBU R 128 gating) in LUFS; -infinity when every block
    // is below the absolute gate (silence).
    double loudness = 0;
    // Largest true peak of all channels in dBTP (4× oversampled, as BS.1770-4 annex 2); -infinity
    // for digital silence.
    double truePeak = 0;
    // Time until the first sample of any channel whose magnitude is above -60 dBFS, in seconds;
    // the whole duration when there is none.
    double leadingSilence = 0;
};

// The sample format as the window and the report show it: "16 bit", "32 bit float", "jiné".
QString sampleFormatText(const RecordingFigures &figures);

class RecordingMeter
{
public:
    virtual ~RecordingMeter() = default;
    // Measures the WAV file at the absolute `path`. Called from several threads at once. Fails
    // with a Czech message naming the file when it is missing, not a regular file, not a WAV
    // recording or damaged.
    virtual Expected<RecordingFigures> measure(const QString &path) const = 0;
    // The bytes of the recording at `path` with every sample multiplied by 10^(gainDb / 20), in
    // the file's own container, sample rate, channel count and sample format. Fails with a Czech
    // message naming the file; a result that would clip is never produced (the caller checks the
    // true peak first, this refuses a gain that takes a sample beyond full scale).
    virtual Expected<QByteArray> withGain(const QString &path, double gainDb) const = 0;
};

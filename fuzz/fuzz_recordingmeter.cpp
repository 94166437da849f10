// A recording as the recording check measures it and as loudness matching writes it again, from
// memory: any bytes either fail with a message or give figures within their ranges, and a
// recording written with a gain reads back in its own format with as many frames.

#include "fuzzsupport.h"
#include "platform/recordings/loudnessmeter.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const LoudnessMeter meter;
    const QByteArray bytes = inputBytes(data, size);
    const auto figures = meter.measureBytes(bytes, QStringLiteral("vzorek.wav"));
    if (!figures)
        return 0;
    const RecordingFigures &f = figures.value();
    FUZZ_CHECK(f.sampleRate >= 1000 && f.sampleRate <= 384000);
    FUZZ_CHECK(f.channels >= 1 && f.channels <= 32);
    FUZZ_CHECK(f.frames >= 0);
    FUZZ_CHECK(f.leadingSilence >= 0 && f.leadingSilence <= f.seconds + 1e-9);
    FUZZ_CHECK(!std::isnan(f.loudness) && !std::isnan(f.truePeak));

    // 6 dB down never clips; integer PCM and float come back sample for sample in their format.
    const auto quieter = meter.withGainBytes(bytes, QStringLiteral("vzorek.wav"), -6.0);
    if (!quieter || f.bitDepth == 0)
        return 0;
    const auto again = meter.measureBytes(quieter.value(), QStringLiteral("vzorek.wav"));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->sampleRate == f.sampleRate && again->channels == f.channels);
    FUZZ_CHECK(again->bitDepth == f.bitDepth && again->frames == f.frames);
    return 0;
}

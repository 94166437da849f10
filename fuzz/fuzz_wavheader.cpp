// A recording's WAV header and data as the sound cache decodes them, from memory. The limit of
// samples held is lower than the program's so that a header promising a long recording cannot
// exhaust the fuzzer's memory; the limit's own check is the same code.

#include "fuzzsupport.h"
#include "platform/sound/wavdecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto audio = decodeWavBytes(inputBytes(data, size), QStringLiteral("vzorek.wav"), qint64(1) << 22);
    if (!audio)
        return 0;
    const DecodedAudio &decoded = *audio.value();
    FUZZ_CHECK(decoded.channels == 1 || decoded.channels == 2);
    FUZZ_CHECK(decoded.fileChannels >= decoded.channels);
    FUZZ_CHECK(decoded.sampleRate > 0);
    FUZZ_CHECK(decoded.samples.size() % size_t(decoded.channels) == 0);
    FUZZ_CHECK(qint64(decoded.samples.size()) <= qint64(1) << 22);
    return 0;
}

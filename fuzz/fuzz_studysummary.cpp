// A participant result file "test - P.csv" as the study summary reads it back.

#include "core/summary/study.h"
#include "fuzzsupport.h"

#include <algorithm>

// Feeds arbitrary bytes to the result file parser and checks what it accepts. A refused input is a
// normal outcome; an accepted one must have full arrays, ratings and sample numbers in range, and
// stored sums equal to those recomputed through the rating accessor.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Expected<ListenerData> listener
        = parseResultFile(inputBytes(data, size), QString(), 1, QStringLiteral("test - 1.csv"));
    if (!listener)
        return 0;
    const int n = listener->repetitions;
    FUZZ_CHECK(n >= 1);
    FUZZ_CHECK(listener->ratings.size() == size_t(kStudyTests * n * kStudySamples));
    FUZZ_CHECK(listener->orders.size() == size_t(n * kStudySamples));
    for (quint8 rating : listener->ratings)
        FUZZ_CHECK(rating >= 10 && rating <= 50);
    for (int r = 0; r < n; ++r) {
        int seen = 0;
        for (int k = 0; k < kStudySamples; ++k) {
            const int sample = listener->orders[size_t(r * kStudySamples + k)];
            FUZZ_CHECK(sample >= 1 && sample <= kStudySamples);
            seen |= 1 << sample;
        }
        // Bits 1 to 5 give 2 + 4 + 8 + 16 + 32 = 0x3e. An order 1, 2, 2, 4, 5 leaves bit 3 clear
        // and fails, so each sample must occur exactly once per repetition.
        FUZZ_CHECK(seen == 0x3e);
    }
    for (int test = 1; test <= kStudyTests; ++test) {
        for (int sample = 1; sample <= kStudySamples; ++sample) {
            qint64 sum = 0;
            for (int r = 1; r <= n; ++r)
                sum += listener->rating(test, r, sample);
            FUZZ_CHECK(sum == listener->sums[test - 1][sample - 1]);
        }
    }
    return 0;
}

// The per-test rating file "test - P<letter>.csv" as completion and the results viewer read it.
// The first byte chooses the repetition count N (1..8); the rest is the file.

#include "core/results/testresults.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int n = 1 + data[0] % 8;
    const QString path = scratchFile(QStringLiteral("test - 1a.csv"), inputBytes(data + 1, size - 1));
    const Expected<TestResults> results = loadTestResults(path, n, QStringLiteral("test - 1a.csv"));
    if (!results)
        return 0;
    // The title row, N repetition rows, an empty row and the averages.
    FUZZ_CHECK(results->table.size() == n + 3);
    for (double average : results->averages)
        FUZZ_CHECK(average >= 1.0 && average <= 5.0);
    return 0;
}

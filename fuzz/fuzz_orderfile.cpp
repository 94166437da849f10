// The presentation-order file vzorky1/data as a session and the order review read it.

#include "core/workspace/orderfile.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = scratchFile(QStringLiteral("data"), inputBytes(data, size));
    readOrderCountText(path);
    const Expected<OrderData> order = readOrderFile(path);
    if (!order)
        return 0;
    const int n = order->repetitionCount;
    FUZZ_CHECK(n >= kMinRepetitions && n <= kMaxRepetitions);
    FUZZ_CHECK(order->orderList.size() == 6 * n);
    FUZZ_CHECK(order->missingLines >= 0 && order->missingLines <= 6 * n);
    if (!checkOrderBlocks(order.value(), path))
        return 0;
    // A checked order names every sample 1..5 once per repetition.
    for (int r = 1; r <= n; ++r) {
        int seen = 0;
        for (int k = 1; k <= 5; ++k) {
            const QString entry = orderEntry(order->orderList, r, k);
            FUZZ_CHECK(isPlainSampleNumber(entry));
            seen |= 1 << (entry.at(0).unicode() - '0');
        }
        FUZZ_CHECK(seen == 0x3e);
    }
    return 0;
}

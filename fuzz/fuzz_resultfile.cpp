// The participant result file "test - P.csv" from writer to reader: a session drawn from the
// input (repetition count, orders, ratings, questionnaire answers) goes through the per-test
// rating rows, the results tables and the result file's lines as completion writes them, and the
// study summary must read back exactly the ratings and orders that went in.

#include "core/results/testresults.h"
#include "core/summary/study.h"
#include "core/workspace/numbers.h"
#include "core/workspace/orderfile.h"
#include "core/workspace/ratingfile.h"
#include "core/workspace/resultfile.h"
#include "core/workspace/textio.h"
#include "fuzzsupport.h"

#include <utility>

namespace {

// Takes bytes from the front of the input; zeros once it is used up.
struct Input
{
    const uint8_t *data;
    size_t size;
    uint8_t next()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in { data, size };
    const int n = 1 + in.next() % 4;
    const uint8_t flags = in.next();

    // Orders: a permutation of 1..5 per repetition (Fisher–Yates on input bytes).
    QVector<PresentationOrder> orders;
    for (int r = 0; r < n; ++r) {
        PresentationOrder order { 1, 2, 3, 4, 5 };
        for (int i = 4; i > 0; --i)
            std::swap(order[size_t(i)], order[size_t(in.next() % (i + 1))]);
        orders << order;
    }
    // OrderList as the order file gives it: a heading and five numbers per repetition.
    QStringList orderList = orderFileLines(orders).mid(2);

    // ratings[test][r][position] in tenths 10..50.
    std::array<ResultTable, 6> tables;
    std::vector<int> ratings(size_t(6 * n * 5));
    for (int t = 0; t < 6; ++t) {
        QStringList lines { ratingFileHeader() };
        for (int r = 0; r < n; ++r) {
            std::array<QString, 5> samples;
            std::array<QString, 5> texts;
            for (int k = 0; k < 5; ++k) {
                const int tenths = 10 + in.next() % 41;
                ratings[size_t((t * n + r) * 5 + k)] = tenths;
                samples[size_t(k)] = QString::number(orders[r][size_t(k)]);
                texts[size_t(k)] = ratingText(tenths);
            }
            lines << ratingRow(r + 1, samples, texts);
        }
        const Expected<TestResults> results = computeTestResults(lines, n, QStringLiteral("test - 1a.csv"));
        FUZZ_CHECK(results.ok());
        tables[size_t(t)] = results->table;
    }

    // The age as typed: whatever text the rest of the input holds; the questionnaire refuses
    // one with a control character, so such a session never reaches completion.
    QuestionnaireAnswers answers;
    answers.male = flags & 1;
    answers.female = !answers.male;
    answers.experienced = flags & 2;
    answers.inexperienced = !answers.experienced;
    answers.age = QString::fromUtf8(reinterpret_cast<const char *>(in.data), qsizetype(in.size));
    if (hasControlCharacter(answers.age))
        return 0;

    const QByteArray bytes = encodeLines(resultFileLines(tables, answers, orderList, n));
    const Expected<ListenerData> listener = parseResultFile(bytes, QString(), 1, QStringLiteral("test - 1.csv"));
    if (!listener) {
        std::fprintf(stderr, "%s\n", qPrintable(listener.message()));
        FUZZ_CHECK(listener.ok());
    }
    FUZZ_CHECK(listener->repetitions == n);
    FUZZ_CHECK(listener->age == answers.age);
    for (int r = 1; r <= n; ++r) {
        for (int k = 1; k <= 5; ++k) {
            const int sample = orders[r - 1][size_t(k - 1)];
            FUZZ_CHECK(listener->orders[size_t((r - 1) * 5 + k - 1)] == sample);
            for (int t = 1; t <= 6; ++t)
                FUZZ_CHECK(listener->rating(t, r, sample) == ratings[size_t(((t - 1) * n + r - 1) * 5 + k - 1)]);
        }
    }
    return 0;
}

#pragma once
// Participant result files made the way a session makes them: the per-test rating files' lines
// turned into results tables by the completion logic, and the result file's lines by its writer.

#include "fakeservices.h"
#include "core/results/testresults.h"
#include "core/workspace/numbers.h"
#include "core/workspace/ratingfile.h"
#include "core/workspace/resultfile.h"

#include <functional>

// Rating in tenths (10..50) of `sample` (1..5) in `repetition` (1..N) of `test` (1..6).
using RatingFn = std::function<int(int test, int repetition, int sample)>;

inline int spreadRating(int test, int repetition, int sample)
{
    return 10 + (test * 7 + repetition * 3 + sample * 11) % 41;
}

// Sample presented at `position` (1..5) in `repetition`: natural order first, then rotations
// and a reversal, so positions differ from sample numbers.
inline int orderedSample(int repetition, int position)
{
    if (repetition % 3 == 0)
        return 6 - position;
    return (position - 1 + repetition - 1) % 5 + 1;
}

inline QStringList orderListFor(int repetitions)
{
    QStringList list;
    for (int r = 1; r <= repetitions; ++r) {
        list << QStringLiteral(" -- TEST %1 --").arg(r);
        for (int k = 1; k <= 5; ++k)
            list << QString::number(orderedSample(r, k));
    }
    return list;
}

inline QStringList resultLines(int repetitions, const RatingFn &rating = spreadRating,
                               const QuestionnaireAnswers &answers = answersFrom("f,23,n"))
{
    std::array<ResultTable, 6> tables;
    for (int test = 1; test <= 6; ++test) {
        QStringList perTest{ratingFileHeader()};
        for (int r = 1; r <= repetitions; ++r) {
            QString line = QString::number(r) + QLatin1Char(',');
            for (int s = 1; s <= 5; ++s)
                line += QLatin1Char('"') + ratingText(rating(test, r, s)) + QStringLiteral("\",");
            perTest << line;
        }
        const Expected<TestResults> results = computeTestResults(perTest, repetitions, QStringLiteral("fixture"));
        if (!results)
            qFatal("fixture: %s", qPrintable(results.message()));
        tables[size_t(test - 1)] = results->table;
    }
    return resultFileLines(tables, answers, orderListFor(repetitions), repetitions);
}

inline QString resultName(int participant)
{
    return QStringLiteral("test - %1.csv").arg(participant);
}

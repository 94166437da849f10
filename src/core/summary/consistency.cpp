/*
 * Runs a one-way analysis of variance on each listener's ratings of each test and ranks the
 * listeners by how many tests gave a No. Sums are gathered as integers in tenths, so the zero
 * cases are decided exactly before the F ratio is formed and handed to fUpperTail.
 * listenerConsistency calls consistencyOf per listener and test and sorts by the counted verdicts.
 */
#include "core/summary/consistency.h"

#include "core/summary/distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>

TestConsistency consistencyOf(const ListenerData &listener, int test)
{
    TestConsistency result;
    const int n = listener.repetitions;
    result.repetitions = n;
    if (n < 2)
        return result;
    // In tenths: T = sum of all ratings, S_s = sum of sample s, Q = sum of squares.
    qint64 total = 0;
    qint64 squares = 0;
    qint64 sampleSumSquares = 0;
    for (int s = 1; s <= kStudySamples; ++s) {
        // The stored sum must agree with the single ratings read below, as both enter the same
        // difference.
        const qint64 sampleSum = listener.sums[size_t(test - 1)][size_t(s - 1)];
        total += sampleSum;
        sampleSumSquares += sampleSum * sampleSum;
        for (int r = 1; r <= n; ++r) {
            const qint64 x = listener.rating(test, r, s);
            squares += x * x;
        }
    }
    // N * SSwithin = N Q - sum S_s^2 and 5N * SSbetween = 5 sum S_s^2 - T^2, both exact integers.
    const qint64 withinTimesN = n * squares - sampleSumSquares;
    // With n = 2, sample 1 rated 10 and 20 and the others 10 throughout: Q = 1300, sum S_s^2 =
    // 2500, T = 110, so within = 100, between = 400 and F = 0.1 / 0.1 = 1.
    const qint64 betweenTimes5N = kStudySamples * sampleSumSquares - total * total;
    const double withinDf = kStudySamples * (n - 1);
    const double betweenDf = kStudySamples - 1;
    const double ssWithin = double(withinTimesN) / n / 100.0;              // rating units squared
    const double ssBetween = double(betweenTimes5N) / (5.0 * n) / 100.0;
    result.pooledSd = std::sqrt(ssWithin / withinDf);
    if (withinTimesN == 0 && betweenTimes5N == 0)
        return result; // every rating the same
    // Must precede the F ratio, whose divisor would be zero here.
    if (withinTimesN == 0) {
        result.p = 0.0;
        result.discriminates = Discrimination::Yes;
        return result;
    }
    const double f = (ssBetween / betweenDf) / (ssWithin / withinDf);
    result.f = f;
    result.p = fUpperTail(f, betweenDf, withinDf);
    result.discriminates = *result.p < 0.05 ? Discrimination::Yes : Discrimination::No;
    return result;
}

QVector<ListenerConsistency> listenerConsistency(const StudySummary &summary)
{
    QVector<ListenerConsistency> result;
    result.reserve(summary.listeners.size());
    for (int i = 0; i < summary.listeners.size(); ++i) {
        ListenerConsistency entry;
        entry.listener = i;
        for (int test = 1; test <= kStudyTests; ++test) {
            entry.tests[size_t(test - 1)] = consistencyOf(summary.listeners.at(i), test);
            // Unknown is not counted, so a single repetition never moves a listener up.
            if (entry.tests[size_t(test - 1)].discriminates == Discrimination::No)
                ++entry.testsNotDiscriminated;
        }
        result.push_back(entry);
    }
    // Entries change position here; entry.listener still leads back to the summary.
    std::stable_sort(result.begin(), result.end(), [](const ListenerConsistency &a, const ListenerConsistency &b) {
        return a.testsNotDiscriminated > b.testsNotDiscriminated;
    });
    return result;
}

QString discriminationText(Discrimination discrimination)
{
    switch (discrimination) {
    case Discrimination::Yes:
        return QStringLiteral("ano");
    case Discrimination::No:
        return QStringLiteral("ne");
    case Discrimination::Unknown:
        break;
    }
    return QString();
}

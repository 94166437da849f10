#pragma once
// How consistently each listener rated: from the N repetitions of every test. Within each sample
// the spread of its N ratings, pooled over the five samples; and a one-way analysis of variance
// with the five samples as groups, which asks whether the listener told the samples apart.

#include "core/summary/study.h"

#include <QVector>
#include <array>
#include <optional>

enum class Discrimination {
    Unknown, // N = 1, or every rating of the test the same: nothing to decide
    Yes,     // p < 0.05
    No,
};

struct TestConsistency
{
    int repetitions = 0; // N
    // sqrt(within-sample sum of squares / (5 (N - 1))), in rating units; empty when N = 1.
    std::optional<double> pooledSd;
    // F = (between-sample mean square, 4 df) / (within-sample mean square, 5 (N - 1) df) and its
    // upper-tail p. Empty when N = 1 or every rating is the same. When the ratings differ between
    // samples but never within one, F is infinite: `f` stays empty, p is 0 and the listener
    // discriminates.
    std::optional<double> f, p;
    Discrimination discriminates = Discrimination::Unknown;
};

// The check of one test (1..6) of one listener; sums of squares come from exact integer sums.
TestConsistency consistencyOf(const ListenerData &listener, int test);

struct ListenerConsistency
{
    int listener = 0; // index into StudySummary::listeners
    std::array<TestConsistency, kStudyTests> tests;
    int testsNotDiscriminated = 0; // tests with Discrimination::No
    // A listener who did not tell the samples apart in two or more tests.
    bool standsOut() const { return testsNotDiscriminated >= 2; }
};

// One entry per listener, in the order the listener table shows them: the most tests with "ne"
// first, then in listener order.
QVector<ListenerConsistency> listenerConsistency(const StudySummary &summary);

// "ano", "ne" or "" for the listener table and the export.
QString discriminationText(Discrimination discrimination);

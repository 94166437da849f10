#pragma once
// Comparisons between the five samples of one test, with the listener as the unit: each listener
// contributes the mean of their N ratings of every sample. Every listener rated every sample, so
// the tests are paired (within listeners):
// - Friedman's test over the five samples (chi-squared corrected for ties, 4 df), as R's
//   friedman.test on the listeners x samples matrix of means;
// - for each of the ten pairs a < b: the mean of the differences a - b with its 95 % t interval
//   and the paired t test, as R's t.test(x, y, paired = TRUE); the Wilcoxon signed-rank test as
//   R's wilcox.test(x, y, paired = TRUE) with its default arguments (zero differences dropped;
//   the exact distribution for fewer than 50 remaining differences without ties or zeros,
//   otherwise the normal approximation with continuity and ties correction);
// - both p values Holm-adjusted over the pairs of the test, as R's p.adjust(method = "holm")
//   (pairs without a p value do not count, as in R);
// - a compact letter display from the Holm-adjusted Wilcoxon p values at alpha = 0.05: two
//   samples share a letter exactly when they do not differ.
// Means are compared exactly (from their integer sums in tenths), so that two equal differences
// are a tie even where the double arithmetic of 3,3 - 3,1 and 2,2 - 2,0 would tell them apart.
// What cannot be computed is empty, with a Czech reason; never NaN.

#include "core/summary/study.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// One listener's ratings of the five samples of one test: the sums in tenths over N repetitions.
struct SampleSums
{
    std::array<qint64, kStudySamples> sums{};
    int repetitions = 1; // N >= 1
    double mean(int sample) const { return double(sums[size_t(sample - 1)]) / (10.0 * repetitions); }
};

struct FriedmanResult
{
    int n = 0; // listeners
    int df = kStudySamples - 1;
    std::optional<double> chi2, p;
    QString reason; // why chi2 and p are empty
};

struct PairComparison
{
    int sampleA = 0, sampleB = 0; // 1 <= a < b <= 5; differences are a - b
    int n = 0; // listeners
    std::optional<double> meanDifference, ciLow, ciHigh, t, df, pT, pTHolm;
    QString tReason; // why the t columns (and the interval) are empty
    std::optional<double> v; // the signed-rank statistic: the sum of the ranks of positive differences
    std::optional<double> pWilcoxon, pWilcoxonHolm;
    bool exact = false; // the exact distribution gave pWilcoxon
    int nonZero = 0; // differences left after the zeros are dropped
    QString wilcoxonReason; // why V and its p are empty
    bool sameGroup = true; // the two samples share a letter
};

constexpr int kSamplePairs = kStudySamples * (kStudySamples - 1) / 2;
// The significance level of the letter display.
constexpr double kLetterAlpha = 0.05;

struct TestComparisons
{
    int n = 0; // listeners compared
    FriedmanResult friedman;
    std::array<PairComparison, kSamplePairs> pairs; // (1,2), (1,3) … (4,5)
    // Letters per sample ("a", "ab" …), "a" for the group that holds the sample with the lowest
    // mean rating (the one closest to the reference); empty with `lettersReason` when fewer than
    // two listeners are compared.
    std::array<QString, kStudySamples> letters;
    QString lettersReason;
    // The pair of samples a < b.
    const PairComparison &pair(int a, int b) const;
};

// The comparisons of one test over `listeners` (any order).
TestComparisons compareSamples(const std::vector<SampleSums> &listeners);

// The sums of `test` (1..6) of the listeners of `summary` whose entry in `included` is true (all
// when `included` is empty).
std::vector<SampleSums> sampleSums(const StudySummary &summary, int test, const std::vector<bool> &included = {});

// p.adjust(p, method = "holm") of R: missing values stay missing and do not count.
std::vector<std::optional<double>> holmAdjusted(const std::vector<std::optional<double>> &p);

// P(V <= v) of the signed-rank statistic for n untied, non-zero differences (psignrank of R),
// counted exactly; `v` is rounded as R rounds it.
double signedRankLowerTail(double v, int n);

// The letter display for samples whose means are `means` (sample k at k - 1) where differs(a, b)
// says that samples a and b (1-based) differ: the maximal groups of samples of which no two
// differ, lettered in the order of their lowest-mean member.
std::array<QString, kStudySamples> compactLetters(
    const std::array<double, kStudySamples> &means, const std::array<std::array<bool, kStudySamples>, kStudySamples> &differs);

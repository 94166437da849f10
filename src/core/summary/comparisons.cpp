#include "core/summary/comparisons.h"

#include "core/summary/distributions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace {

// The mean and the sample standard deviation as R computes them: long double sums, the mean
// refined by a second pass.
struct MeanSd
{
    double mean = 0;
    double sd = 0;
};

MeanSd meanAndSd(const std::vector<double> &values)
{
    const size_t n = values.size();
    long double sum = 0;
    for (double v : values)
        sum += v;
    long double mean = sum / n;
    long double correction = 0;
    for (double v : values)
        correction += v - mean;
    mean += correction / n;
    long double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    MeanSd result;
    result.mean = double(mean);
    result.sd = n > 1 ? double(std::sqrt(squares / (n - 1))) : 0.0;
    return result;
}

// A difference of two means of one listener as an exact fraction: (sum a - sum b) / (10 N).
struct Difference
{
    qint64 tenths = 0; // sum a - sum b
    qint64 repetitions = 1;
    bool lessInSize(const Difference &other) const
    {
        return std::llabs(tenths) * other.repetitions < std::llabs(other.tenths) * repetitions;
    }
    bool sameSize(const Difference &other) const
    {
        return std::llabs(tenths) * other.repetitions == std::llabs(other.tenths) * repetitions;
    }
};

// Average ranks (1-based) of `values` under the strict order `less` and the equality `same`,
// as R's rank(); `tieSizes` receives the size of every group of equal values.
template<typename T, typename Less, typename Same>
std::vector<double> averageRanks(const std::vector<T> &values, Less less, Same same, std::vector<int> *tieSizes = nullptr)
{
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return less(values[a], values[b]); });
    std::vector<double> ranks(values.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && same(values[order[i]], values[order[j]]))
            ++j;
        const double rank = (double(i + 1) + double(j)) / 2.0;
        for (size_t k = i; k < j; ++k)
            ranks[order[k]] = rank;
        if (tieSizes)
            tieSizes->push_back(int(j - i));
        i = j;
    }
    return ranks;
}

FriedmanResult friedman(const std::vector<SampleSums> &listeners)
{
    FriedmanResult result;
    result.n = int(listeners.size());
    if (result.n < 2) {
        result.reason = QStringLiteral("méně než dva posluchači");
        return result;
    }
    const double k = kStudySamples;
    const double n = result.n;
    std::array<double, kStudySamples> rankSums{};
    double tieTerm = 0; // sum of t^3 - t over the groups of equal means within each listener
    for (const SampleSums &listener : listeners) {
        std::vector<qint64> row(listener.sums.begin(), listener.sums.end());
        std::vector<int> ties;
        const std::vector<double> ranks = averageRanks(
            row, [](qint64 a, qint64 b) { return a < b; }, [](qint64 a, qint64 b) { return a == b; }, &ties);
        for (int s = 0; s < kStudySamples; ++s)
            rankSums[size_t(s)] += ranks[size_t(s)];
        for (int t : ties)
            tieTerm += double(t) * t * t - t;
    }
    double spread = 0;
    for (double sum : rankSums)
        spread += (sum - n * (k + 1) / 2) * (sum - n * (k + 1) / 2);
    const double denominator = n * k * (k + 1) - tieTerm / (k - 1);
    if (!(denominator > 0)) {
        result.reason = QStringLiteral("každý posluchač hodnotil všech pět vzorků stejně");
        return result;
    }
    result.chi2 = 12 * spread / denominator;
    result.p = chiSquaredUpperTail(*result.chi2, result.df);
    return result;
}

void pairedT(const std::vector<SampleSums> &listeners, PairComparison &pair)
{
    std::vector<double> differences;
    differences.reserve(listeners.size());
    bool aConstant = true, bConstant = true;
    for (const SampleSums &listener : listeners) {
        differences.push_back(listener.mean(pair.sampleA) - listener.mean(pair.sampleB));
        aConstant = aConstant && listener.mean(pair.sampleA) == listeners.front().mean(pair.sampleA);
        bConstant = bConstant && listener.mean(pair.sampleB) == listeners.front().mean(pair.sampleB);
    }
    const MeanSd d = meanAndSd(differences);
    pair.meanDifference = d.mean;
    const double n = double(differences.size());
    const double standardError = d.sd / std::sqrt(n);
    if (!(standardError > 0) || standardError < 10 * DBL_EPSILON * std::fabs(d.mean)) {
        pair.tReason = aConstant && bConstant
            ? QStringLiteral("hodnocení obou vzorků jsou u všech posluchačů stejná")
            : QStringLiteral("rozdíl je u všech posluchačů stejný");
        return;
    }
    const double df = n - 1;
    const double t = d.mean / standardError;
    const double halfWidth = studentTQuantile(0.975, df) * standardError;
    pair.t = t;
    pair.df = df;
    pair.pT = std::min(1.0, 2 * studentTUpperTail(std::fabs(t), df));
    pair.ciLow = d.mean - halfWidth;
    pair.ciHigh = d.mean + halfWidth;
}

void wilcoxon(const std::vector<SampleSums> &listeners, PairComparison &pair)
{
    std::vector<Difference> differences;
    bool zeros = false;
    for (const SampleSums &listener : listeners) {
        const Difference d{listener.sums[size_t(pair.sampleA - 1)] - listener.sums[size_t(pair.sampleB - 1)],
            listener.repetitions};
        if (d.tenths == 0)
            zeros = true;
        else
            differences.push_back(d);
    }
    const int n = int(differences.size());
    pair.nonZero = n;
    if (n == 0) {
        pair.wilcoxonReason = QStringLiteral("všechny rozdíly jsou nulové");
        return;
    }
    std::vector<int> ties;
    const std::vector<double> ranks = averageRanks(
        differences, [](const Difference &a, const Difference &b) { return a.lessInSize(b); },
        [](const Difference &a, const Difference &b) { return a.sameSize(b); }, &ties);
    double v = 0;
    for (int i = 0; i < n; ++i) {
        if (differences[size_t(i)].tenths > 0)
            v += ranks[size_t(i)];
    }
    pair.v = v;
    const bool tied = int(ties.size()) != n;
    const double nn = n;
    if (n < 50 && !tied && !zeros) {
        pair.exact = true;
        // P(V >= v) is P(V <= n (n + 1) / 2 - v) by symmetry, which keeps small tails exact.
        const double p = v > nn * (nn + 1) / 4 ? signedRankLowerTail(nn * (nn + 1) / 2 - v, n) : signedRankLowerTail(v, n);
        pair.pWilcoxon = std::min(2 * p, 1.0);
        return;
    }
    double tieTerm = 0;
    for (int t : ties)
        tieTerm += double(t) * t * t - t;
    const double centred = v - nn * (nn + 1) / 4;
    const double sigma = std::sqrt(nn * (nn + 1) * (2 * nn + 1) / 24 - tieTerm / 48);
    const double correction = centred > 0 ? 0.5 : (centred < 0 ? -0.5 : 0.0);
    const double z = (centred - correction) / sigma;
    pair.pWilcoxon = std::min(1.0, 2 * std::min(normalLowerTail(z), normalUpperTail(z)));
}

} // namespace

double signedRankLowerTail(double v, int n)
{
    const double x = std::floor(v + 1e-7 + 0.5); // R's forceint(x + 1e-7)
    const int top = n * (n + 1) / 2;
    if (x < 0)
        return 0.0;
    if (x >= top)
        return 1.0;
    // counts[s]: subsets of {1 … n} with sum s; all below 2^53 for n < 50, so exact in doubles.
    std::vector<double> counts(size_t(top) + 1, 0.0);
    counts[0] = 1;
    for (int k = 1; k <= n; ++k) {
        const int reach = k * (k + 1) / 2;
        for (int s = reach; s >= k; --s)
            counts[size_t(s)] += counts[size_t(s - k)];
    }
    double below = 0;
    for (int s = 0; s <= int(x); ++s)
        below += counts[size_t(s)];
    return std::ldexp(below, -n);
}

std::vector<std::optional<double>> holmAdjusted(const std::vector<std::optional<double>> &p)
{
    std::vector<size_t> present;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i])
            present.push_back(i);
    }
    std::stable_sort(present.begin(), present.end(), [&p](size_t a, size_t b) { return *p[a] < *p[b]; });
    std::vector<std::optional<double>> adjusted(p.size());
    const size_t m = present.size();
    double running = 0;
    for (size_t i = 0; i < m; ++i) {
        running = std::max(running, double(m - i) * *p[present[i]]);
        adjusted[present[i]] = std::min(1.0, running);
    }
    return adjusted;
}

std::array<QString, kStudySamples> compactLetters(
    const std::array<double, kStudySamples> &means, const std::array<std::array<bool, kStudySamples>, kStudySamples> &differs)
{
    // Samples by mean, lowest first; position[s] is where sample s stands.
    std::array<int, kStudySamples> byMean{};
    std::iota(byMean.begin(), byMean.end(), 0);
    std::stable_sort(byMean.begin(), byMean.end(), [&means](int a, int b) { return means[size_t(a)] < means[size_t(b)]; });
    std::array<int, kStudySamples> position{};
    for (int i = 0; i < kStudySamples; ++i)
        position[size_t(byMean[size_t(i)])] = i;

    // Every group of samples of which no two differ, as a bit set; then only the maximal ones.
    const auto together = [&differs](unsigned set) {
        for (int a = 0; a < kStudySamples; ++a)
            for (int b = a + 1; b < kStudySamples; ++b)
                if ((set >> a & 1u) && (set >> b & 1u) && differs[size_t(a)][size_t(b)])
                    return false;
        return true;
    };
    std::vector<unsigned> groups;
    constexpr unsigned kAll = (1u << kStudySamples) - 1;
    for (unsigned set = 1; set <= kAll; ++set) {
        if (!together(set))
            continue;
        bool maximal = true;
        for (int s = 0; s < kStudySamples && maximal; ++s)
            maximal = (set >> s & 1u) || !together(set | 1u << s);
        if (maximal)
            groups.push_back(set);
    }
    // Lettered by their members' positions: the group of the lowest mean first.
    const auto positions = [&position](unsigned set) {
        std::vector<int> list;
        for (int s = 0; s < kStudySamples; ++s)
            if (set >> s & 1u)
                list.push_back(position[size_t(s)]);
        std::sort(list.begin(), list.end());
        return list;
    };
    std::sort(groups.begin(), groups.end(), [&positions](unsigned a, unsigned b) { return positions(a) < positions(b); });
    std::array<QString, kStudySamples> letters;
    for (size_t g = 0; g < groups.size(); ++g) {
        for (int s = 0; s < kStudySamples; ++s)
            if (groups[g] >> s & 1u)
                letters[size_t(s)] += QChar(char16_t(u'a' + g));
    }
    return letters;
}

const PairComparison &TestComparisons::pair(int a, int b) const
{
    for (const PairComparison &p : pairs) {
        if ((p.sampleA == a && p.sampleB == b) || (p.sampleA == b && p.sampleB == a))
            return p;
    }
    return pairs.front();
}

TestComparisons compareSamples(const std::vector<SampleSums> &listeners)
{
    TestComparisons result;
    result.n = int(listeners.size());
    result.friedman = friedman(listeners);
    size_t index = 0;
    for (int a = 1; a <= kStudySamples; ++a) {
        for (int b = a + 1; b <= kStudySamples; ++b) {
            PairComparison &pair = result.pairs[index++];
            pair.sampleA = a;
            pair.sampleB = b;
            pair.n = result.n;
        }
    }
    if (result.n < 2) {
        const QString reason = result.n == 0 ? QStringLiteral("žádný posluchač") : QStringLiteral("jen jeden posluchač");
        for (PairComparison &pair : result.pairs) {
            pair.tReason = pair.wilcoxonReason = reason;
            if (result.n == 1)
                pair.meanDifference = listeners.front().mean(pair.sampleA) - listeners.front().mean(pair.sampleB);
        }
        result.friedman.reason = reason;
        result.lettersReason = reason;
        return result;
    }
    std::vector<std::optional<double>> pT, pW;
    for (PairComparison &pair : result.pairs) {
        pairedT(listeners, pair);
        wilcoxon(listeners, pair);
        pT.push_back(pair.pT);
        pW.push_back(pair.pWilcoxon);
    }
    const std::vector<std::optional<double>> pTHolm = holmAdjusted(pT);
    const std::vector<std::optional<double>> pWHolm = holmAdjusted(pW);
    std::array<std::array<bool, kStudySamples>, kStudySamples> differs{};
    for (size_t i = 0; i < result.pairs.size(); ++i) {
        PairComparison &pair = result.pairs[i];
        pair.pTHolm = pTHolm[i];
        pair.pWilcoxonHolm = pWHolm[i];
        const bool different = pair.pWilcoxonHolm && *pair.pWilcoxonHolm < kLetterAlpha;
        differs[size_t(pair.sampleA - 1)][size_t(pair.sampleB - 1)] = different;
        differs[size_t(pair.sampleB - 1)][size_t(pair.sampleA - 1)] = different;
    }
    std::array<double, kStudySamples> means{};
    for (int s = 1; s <= kStudySamples; ++s) {
        double sum = 0;
        for (const SampleSums &listener : listeners)
            sum += listener.mean(s);
        means[size_t(s - 1)] = sum / result.n;
    }
    result.letters = compactLetters(means, differs);
    for (PairComparison &pair : result.pairs) {
        const QString &a = result.letters[size_t(pair.sampleA - 1)];
        const QString &b = result.letters[size_t(pair.sampleB - 1)];
        pair.sameGroup = std::any_of(a.begin(), a.end(), [&b](QChar c) { return b.contains(c); });
    }
    return result;
}

std::vector<SampleSums> sampleSums(const StudySummary &summary, int test, const std::vector<bool> &included)
{
    std::vector<SampleSums> result;
    result.reserve(size_t(summary.listeners.size()));
    for (int i = 0; i < summary.listeners.size(); ++i) {
        if (!included.empty() && !included[size_t(i)])
            continue;
        const ListenerData &listener = summary.listeners.at(i);
        SampleSums sums;
        sums.sums = listener.sums[size_t(test - 1)];
        sums.repetitions = listener.repetitions;
        result.push_back(sums);
    }
    return result;
}

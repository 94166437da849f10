/*
 * Reduces a test's ratings to statistics per sample. statisticsFor gathers one average per
 * listener, and describeValues sorts these and derives the figures, calling the quantile helper
 * only after the sort.
 */
#include "core/summary/samplestatistics.h"

#include "core/summary/distributions.h"

#include <algorithm>
#include <cmath>

double interpolatedQuantile(const std::vector<double> &sorted, double p)
{
    // The unsigned size() - 1 would wrap on an empty vector; describeValues returns before that.
    const double h = (sorted.size() - 1) * p;
    const size_t low = size_t(std::floor(h));
    // With p = 1 or a single value there is no right-hand neighbour to interpolate towards.
    if (low + 1 >= sorted.size())
        return sorted.back();
    // For 1, 2, 3, 4 and p = 0.25, h is 0.75, giving 1 + 0.75 * 1 = 1.75.
    return sorted[low] + (h - double(low)) * (sorted[low + 1] - sorted[low]);
}

SampleStatistics describeValues(std::vector<double> values)
{
    SampleStatistics stats;
    stats.n = int(values.size());
    if (values.empty())
        return stats;
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = sum / stats.n;
    stats.mean = mean;
    stats.min = values.front();
    stats.max = values.back();
    stats.median = interpolatedQuantile(values, 0.5);
    stats.q1 = interpolatedQuantile(values, 0.25);
    stats.q3 = interpolatedQuantile(values, 0.75);
    // A single value would make the divisor n - 1 zero, so sd and the interval stay empty.
    if (stats.n >= 2) {
        double squares = 0;
        for (double v : values)
            squares += (v - mean) * (v - mean);
        const double sd = std::sqrt(squares / (stats.n - 1));
        // 0.975 leaves 2.5 % in each tail, hence 95 % between the limits.
        const double halfWidth = studentTQuantile(0.975, stats.n - 1) * sd / std::sqrt(double(stats.n));
        stats.sd = sd;
        stats.ciLow = mean - halfWidth;
        stats.ciHigh = mean + halfWidth;
    }
    return stats;
}

std::vector<double> listenerAverages(const StudySummary &summary, int test, int sample)
{
    std::vector<double> averages;
    averages.reserve(size_t(summary.listeners.size()));
    for (const ListenerData &listener : summary.listeners)
        averages.push_back(listener.average(test, sample));
    return averages;
}

std::array<SampleStatistics, kStudySamples> statisticsFor(const StudySummary &summary, int test)
{
    std::array<SampleStatistics, kStudySamples> result;
    for (int sample = 1; sample <= kStudySamples; ++sample)
        result[size_t(sample - 1)] = describeValues(listenerAverages(summary, test, sample));
    return result;
}

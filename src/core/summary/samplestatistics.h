#pragma once
// Statistics of one sample across listeners: over each listener's average of that sample (the
// "prumer" of the result file, recomputed exactly from the ratings).

#include "core/summary/study.h"

#include <array>
#include <optional>
#include <vector>

struct SampleStatistics
{
    int n = 0; // listeners
    // Empty when n = 0.
    std::optional<double> mean, median, q1, q3, min, max;
    // Sample standard deviation (divisor n - 1) and the t-based 95 % confidence interval of the
    // mean, mean -+ t(0.975; n - 1) sd / sqrt(n). Empty when n < 2.
    std::optional<double> sd, ciLow, ciHigh;
};

// The p-quantile (0 <= p <= 1) of sorted, non-empty `values` by linear interpolation between order
// statistics: h = (n - 1) p, x[floor h] + (h - floor h)(x[floor h + 1] - x[floor h]).
double interpolatedQuantile(const std::vector<double> &sorted, double p);

// Describes `values` (any order).
SampleStatistics describeValues(std::vector<double> values);

// The listeners' averages of `sample` (1..5) in `test` (1..6), in listener order.
std::vector<double> listenerAverages(const StudySummary &summary, int test, int sample);

// Statistics of the five samples of `test` (1..6).
std::array<SampleStatistics, kStudySamples> statisticsFor(const StudySummary &summary, int test);

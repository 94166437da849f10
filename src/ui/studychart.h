#pragma once
// The study summary's chart of one test, drawn with Qt Charts: per sample a box plot of the
// listeners' averages (minimum, lower quartile, median, upper quartile, maximum) and, right of
// the box, the mean across listeners as a diamond with its 95 % confidence interval as a whisker
// with caps. The value axis is fixed from 1 to 5 whatever the data, with "Stejné" beside 1 and
// "Odlišné" beside 5, as on the rating screen, so charts of different tests compare by eye.

#include "core/summary/samplestatistics.h"

#include <QSize>
#include <array>

class QChart;

// The size of the chart in the window and in its image test_N.png.
inline QSize studyChartSize()
{
    return QSize(620, 420);
}

// A new chart of `test` (1..6), owned by the caller. A sample without listeners has neither box
// nor mean; one with a single listener has a box (a line) and a mean but no interval. `letters`
// (the compact letter display of the comparisons, one text per sample) stand under the sample
// numbers when given; samples that share a letter do not differ.
QChart *buildStudyChart(int test, const std::array<SampleStatistics, kStudySamples> &statistics,
    const std::array<QString, kStudySamples> &letters = {});

// Where the mean marker and its interval stand relative to the sample's box centre, in samples.
constexpr double kStudyChartMeanOffset = 0.3;

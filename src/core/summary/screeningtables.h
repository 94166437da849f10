#pragma once
// The texts of the screening and the comparisons for "Souhrn studie", ready to be shown with a
// decimal comma: the screening table of every listener, the table of the ten pairs of a test,
// the line of its Friedman test, and the sample table with each sample's role and letters.

#include "core/summary/comparisons.h"
#include "core/summary/screening.h"
#include "core/summary/summarytables.h"

// One row per listener in summary order: posluchač, rozhodnutí, skrytá reference (failing of all
// presentations, "4 z 12"), kotva, důvod; the excluded listeners marked.
SummaryTable screeningTable(const StudySummary &summary, const ScreeningResult &screening);

// One row per pair: dvojice ("1 – 2"), n, rozdíl průměrů, 95% IS dolní, 95% IS horní, t, df,
// p (t), p (t) Holm, V, p (Wilcoxon), p (Wilcoxon) Holm, stejná skupina ("ano"/"ne"), poznámka
// (why cells are empty). p below 0,0001 reads "< 0,0001".
SummaryTable comparisonTable(const TestComparisons &comparisons);

// "Friedmanův test: χ² = 12,34, df = 4, p = 0,0150 (n = 12)", or the reason it is missing.
QString friedmanText(const TestComparisons &comparisons);

// The sample table of sampleTable() with two more columns after "vzorek": skupina (the letters;
// "–" when there are none, see the comparisons' reason) and role.
SummaryTable sampleTableWithGroups(const std::array<SampleStatistics, kStudySamples> &statistics,
    const TestComparisons &comparisons, const std::array<SampleRole, kStudySamples> &roles);

// A p value for the window: four decimals, "< 0,0001" below; "" when empty.
QString pText(const std::optional<double> &p);

// "Posluchačů: 14 (zahrnuto 12, vyloučeno 2)".
QString listenerCountText(const ScreeningResult &screening);

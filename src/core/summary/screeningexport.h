#pragma once
// The screening and the comparisons in the study summary's export (souhrn_studie), tidy, with a
// decimal point, like its other files:
// - screening.csv: zdroj,ucastnik,rozhodnuti,pravidlo,reference_selhani,reference_prezentaci,
//   reference_podil,kotva_selhani,kotva_prezentaci,kotva_podil,rucni_duvod; one line per
//   listener in summary order; rozhodnuti "zahrnut" or "vyloucen", pravidlo as ruleWord(),
//   podil the failing share (0.3333), empty without presentations;
// - srovnani.csv: test,vzorek_a,vzorek_b,n,rozdil_prumeru,ci95_dolni,ci95_horni,t,df,p_t,p_t_holm,
//   V,p_wilcoxon,p_wilcoxon_holm,stejna_skupina; one line per test and pair, the difference
//   a - b, stejna_skupina "ano" or "ne" (empty without letters);
// - friedman.csv: test,n,chi2,df,p.
// Values that do not exist are empty. Differences, intervals, t and chi2 have four decimals, p
// values six significant digits (small p keep their size).

#include "core/summary/comparisons.h"
#include "core/summary/screening.h"

#include <QStringList>
#include <array>

// What the export needs of the screening: the decisions over every listener of the summary and
// whether the aggregated files leave the excluded listeners out.
struct ScreeningExport
{
    ScreeningResult screening;
    bool withoutExcluded = false;
};

// The comparisons of the six tests of `summary` (all its listeners).
std::array<TestComparisons, kStudyTests> comparisonsFor(const StudySummary &summary);

QStringList screeningExportLines(const StudySummary &summary, const ScreeningResult &screening);
QStringList comparisonExportLines(const std::array<TestComparisons, kStudyTests> &comparisons);
QStringList friedmanExportLines(const std::array<TestComparisons, kStudyTests> &comparisons);

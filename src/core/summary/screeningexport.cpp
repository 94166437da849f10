#include "core/summary/screeningexport.h"

#include "core/summary/summaryformat.h"

namespace {

QString pValue(const std::optional<double> &p)
{
    return p ? QString::number(*p, 'g', 6) : QString();
}

QString share(const PresentationTally &tally)
{
    return tally.total > 0 ? decimalPoint(double(tally.failing) / tally.total, 4) : QString();
}

} // namespace

std::array<TestComparisons, kStudyTests> comparisonsFor(const StudySummary &summary)
{
    std::array<TestComparisons, kStudyTests> result;
    for (int test = 1; test <= kStudyTests; ++test)
        result[size_t(test - 1)] = compareSamples(sampleSums(summary, test));
    return result;
}

QStringList screeningExportLines(const StudySummary &summary, const ScreeningResult &screening)
{
    QStringList lines{QStringLiteral("zdroj,ucastnik,rozhodnuti,pravidlo,reference_selhani,reference_prezentaci,"
                                     "reference_podil,kotva_selhani,kotva_prezentaci,kotva_podil,rucni_duvod")};
    for (const ListenerScreening &s : screening.listeners) {
        const ListenerData &listener = summary.listeners.at(s.listener);
        lines << QStringList{csvField(listener.source), QString::number(listener.participant),
                             s.included ? QStringLiteral("zahrnut") : QStringLiteral("vyloucen"), ruleWord(s.rule),
                             QString::number(s.reference.failing), QString::number(s.reference.total), share(s.reference),
                             QString::number(s.anchor.failing), QString::number(s.anchor.total), share(s.anchor),
                             csvField(s.handReason)}
                     .join(QLatin1Char(','));
    }
    return lines;
}

QStringList comparisonExportLines(const std::array<TestComparisons, kStudyTests> &comparisons)
{
    QStringList lines{QStringLiteral("test,vzorek_a,vzorek_b,n,rozdil_prumeru,ci95_dolni,ci95_horni,t,df,p_t,p_t_holm,"
                                     "V,p_wilcoxon,p_wilcoxon_holm,stejna_skupina")};
    for (int test = 1; test <= kStudyTests; ++test) {
        const TestComparisons &c = comparisons[size_t(test - 1)];
        const bool lettered = c.lettersReason.isEmpty();
        for (const PairComparison &pair : c.pairs) {
            lines << QStringList{QString::number(test), QString::number(pair.sampleA), QString::number(pair.sampleB),
                                 QString::number(pair.n), decimalPoint(pair.meanDifference, 4),
                                 decimalPoint(pair.ciLow, 4), decimalPoint(pair.ciHigh, 4), decimalPoint(pair.t, 4),
                                 pair.df ? QString::number(*pair.df) : QString(), pValue(pair.pT), pValue(pair.pTHolm),
                                 pair.v ? QString::number(*pair.v) : QString(), pValue(pair.pWilcoxon),
                                 pValue(pair.pWilcoxonHolm),
                                 lettered ? (pair.sameGroup ? QStringLiteral("ano") : QStringLiteral("ne")) : QString()}
                         .join(QLatin1Char(','));
        }
    }
    return lines;
}

QStringList friedmanExportLines(const std::array<TestComparisons, kStudyTests> &comparisons)
{
    QStringList lines{QStringLiteral("test,n,chi2,df,p")};
    for (int test = 1; test <= kStudyTests; ++test) {
        const FriedmanResult &f = comparisons[size_t(test - 1)].friedman;
        lines << QStringList{QString::number(test), QString::number(f.n), decimalPoint(f.chi2, 4),
                             QString::number(f.df), pValue(f.p)}
                     .join(QLatin1Char(','));
    }
    return lines;
}

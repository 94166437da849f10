#include "core/summary/screeningtables.h"

#include "core/summary/summaryformat.h"

#include <cmath>

namespace {
constexpr int kDecimals = 2;

QString tallyText(const PresentationTally &tally)
{
    return tally.total > 0 ? QStringLiteral("%1 z %2").arg(tally.failing).arg(tally.total) : QString();
}
} // namespace

QString pText(const std::optional<double> &p)
{
    if (!p)
        return QString();
    if (*p < 0.0001)
        return QStringLiteral("< 0,0001");
    return decimalComma(*p, 4);
}

SummaryTable screeningTable(const StudySummary &summary, const ScreeningResult &screening)
{
    SummaryTable table;
    table.header = QStringList{QStringLiteral("posluchač"), QStringLiteral("rozhodnutí"),
        QStringLiteral("skrytá reference"), QStringLiteral("kotva"), QStringLiteral("důvod")};
    table.markedReason = QStringLiteral("Vyloučen(a) ze souhrnných výsledků.");
    for (const ListenerScreening &s : screening.listeners) {
        table.rows << QStringList{listenerLabel(summary.listeners.at(s.listener)), decisionText(s.included),
            tallyText(s.reference), tallyText(s.anchor), s.reason};
        table.marked << !s.included;
    }
    return table;
}

SummaryTable comparisonTable(const TestComparisons &comparisons)
{
    SummaryTable table;
    table.header = QStringList{QStringLiteral("dvojice"), QStringLiteral("n"), QStringLiteral("rozdíl průměrů"),
        QStringLiteral("95% IS dolní"), QStringLiteral("95% IS horní"), QStringLiteral("t"), QStringLiteral("df"),
        QStringLiteral("p (t)"), QStringLiteral("p (t) Holm"), QStringLiteral("V"), QStringLiteral("p (Wilcoxon)"),
        QStringLiteral("p (Wilcoxon) Holm"), QStringLiteral("stejná skupina"), QStringLiteral("poznámka")};
    const bool lettered = comparisons.lettersReason.isEmpty();
    for (const PairComparison &pair : comparisons.pairs) {
        QStringList notes;
        if (!pair.tReason.isEmpty() && pair.tReason == pair.wilcoxonReason) {
            notes << pair.tReason;
        } else {
            if (!pair.tReason.isEmpty())
                notes << QStringLiteral("t: %1").arg(pair.tReason);
            if (!pair.wilcoxonReason.isEmpty())
                notes << QStringLiteral("Wilcoxon: %1").arg(pair.wilcoxonReason);
        }
        if (pair.pWilcoxon)
            notes << (pair.exact ? QStringLiteral("Wilcoxon přesně") : QStringLiteral("Wilcoxon normální aproximací"));
        table.rows << QStringList{QStringLiteral("%1 – %2").arg(pair.sampleA).arg(pair.sampleB), QString::number(pair.n),
            decimalComma(pair.meanDifference, kDecimals), decimalComma(pair.ciLow, kDecimals),
            decimalComma(pair.ciHigh, kDecimals), decimalComma(pair.t, kDecimals),
            pair.df ? QString::number(*pair.df) : QString(), pText(pair.pT), pText(pair.pTHolm),
            pair.v ? decimalComma(*pair.v, *pair.v == std::floor(*pair.v) ? 0 : 1) : QString(), pText(pair.pWilcoxon),
            pText(pair.pWilcoxonHolm), lettered ? (pair.sameGroup ? QStringLiteral("ano") : QStringLiteral("ne")) : QString(),
            notes.join(QStringLiteral("; "))};
        table.marked << false;
    }
    return table;
}

QString friedmanText(const TestComparisons &comparisons)
{
    const FriedmanResult &f = comparisons.friedman;
    if (!f.chi2)
        return QStringLiteral("Friedmanův test: nelze, %1 (n = %2)").arg(f.reason).arg(f.n);
    const QString p = pText(f.p);
    return QStringLiteral("Friedmanův test: χ² = %1, df = %2, p %3 (n = %4)")
        .arg(decimalComma(*f.chi2, kDecimals))
        .arg(f.df)
        .arg(p.startsWith(QLatin1Char('<')) ? p : QStringLiteral("= ") + p)
        .arg(f.n);
}

SummaryTable sampleTableWithGroups(const std::array<SampleStatistics, kStudySamples> &statistics,
    const TestComparisons &comparisons, const std::array<SampleRole, kStudySamples> &roles)
{
    SummaryTable table = sampleTable(statistics);
    table.header.insert(1, QStringLiteral("role"));
    table.header.insert(1, QStringLiteral("skupina"));
    for (int s = 0; s < kStudySamples; ++s) {
        const QString letters = comparisons.lettersReason.isEmpty() ? comparisons.letters[size_t(s)] : QStringLiteral("–");
        table.rows[s].insert(1, sampleRoleText(roles[size_t(s)]));
        table.rows[s].insert(1, letters);
    }
    return table;
}

QString listenerCountText(const ScreeningResult &screening)
{
    return QStringLiteral("Posluchačů: %1 (zahrnuto %2, vyloučeno %3)")
        .arg(screening.listeners.size())
        .arg(screening.includedCount)
        .arg(screening.excludedCount());
}

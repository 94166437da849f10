#include "core/summary/summarytables.h"

#include "core/summary/summaryformat.h"

namespace {
constexpr int kDecimals = 2;
}

SummaryTable sampleTable(const std::array<SampleStatistics, kStudySamples> &statistics)
{
    SummaryTable table;
    table.header = QStringList{QStringLiteral("vzorek"), QStringLiteral("n"), QStringLiteral("průměr"),
        QStringLiteral("SD"), QStringLiteral("95% IS dolní"), QStringLiteral("95% IS horní"), QStringLiteral("medián"),
        QStringLiteral("dolní kvartil"), QStringLiteral("horní kvartil"), QStringLiteral("min"),
        QStringLiteral("max")};
    for (int sample = 1; sample <= kStudySamples; ++sample) {
        const SampleStatistics &s = statistics[size_t(sample - 1)];
        table.rows << QStringList{QString::number(sample), QString::number(s.n), decimalComma(s.mean, kDecimals),
            decimalComma(s.sd, kDecimals), decimalComma(s.ciLow, kDecimals), decimalComma(s.ciHigh, kDecimals),
            decimalComma(s.median, kDecimals), decimalComma(s.q1, kDecimals), decimalComma(s.q3, kDecimals),
            decimalComma(s.min, kDecimals), decimalComma(s.max, kDecimals)};
        table.marked << false;
    }
    return table;
}

// The share of the listener's samples rated without being heard, "12,5 %"; "" without a play log.
static QString unheardText(const ListenerData &listener)
{
    const std::optional<double> share = listener.unheardShare();
    return share ? decimalComma(*share * 100.0, 1) + QStringLiteral(" %") : QString();
}

SummaryTable listenerTable(const StudySummary &summary, const QVector<ListenerConsistency> &consistency)
{
    SummaryTable table;
    table.header << QStringLiteral("posluchač");
    for (int test = 1; test <= kStudyTests; ++test)
        table.header << QStringLiteral("test %1: SD").arg(test) << QStringLiteral("test %1: rozlišuje").arg(test);
    table.header << QStringLiteral("testů s „ne“") << QStringLiteral("zvuková cesta") << QStringLiteral("otisk studie")
                 << QStringLiteral("hodnoceno bez poslechu");
    for (const ListenerConsistency &entry : consistency) {
        QStringList row{listenerLabel(summary.listeners.at(entry.listener))};
        for (const TestConsistency &test : entry.tests)
            row << decimalComma(test.pooledSd, kDecimals) << discriminationText(test.discriminates);
        const ListenerData &listener = summary.listeners.at(entry.listener);
        row << QString::number(entry.testsNotDiscriminated) << listener.route << listener.fingerprint.left(8)
            << unheardText(listener);
        table.rows << row;
        table.marked << entry.standsOut();
    }
    return table;
}

#pragma once
// The texts of the study summary window's two tables, ready to be shown: numbers with a decimal
// comma and two decimals, an empty cell where a value does not exist (no SD for one listener).

#include "core/summary/consistency.h"
#include "core/summary/samplestatistics.h"

#include <QStringList>
#include <QVector>

struct SummaryTable
{
    QStringList header;
    QVector<QStringList> rows; // each as long as the header
    // Per row: true for a listener who did not tell the samples apart in two or more tests, whom
    // the window marks. Always false in the sample table.
    QVector<bool> marked;
    // What a marked row's tooltip says.
    QString markedReason = QStringLiteral("Nerozlišuje vzorky ve dvou nebo více testech.");
};

// One row per sample: vzorek, n, průměr, SD, 95% IS dolní, 95% IS horní, medián, dolní kvartil,
// horní kvartil, min, max.
SummaryTable sampleTable(const std::array<SampleStatistics, kStudySamples> &statistics);

// One row per listener in the order of `consistency` (see listenerConsistency): the listener's
// label, then per test the pooled SD of the repetitions and "ano"/"ne"/"" for whether the listener
// told the samples apart, and last the number of tests with "ne".
SummaryTable listenerTable(const StudySummary &summary, const QVector<ListenerConsistency> &consistency);

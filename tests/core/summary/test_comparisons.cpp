// The sample comparisons (Friedman, paired t with its interval, Wilcoxon signed rank, Holm) against
// R 4.2 on the fixtures of reference/comparisons.R, to a relative 1e-9; the letter display and the
// empty cells on their own cases.

#include "core/summary/comparisons.h"

#include <QFile>
#include <QMap>
#include <QtTest>
#include <cmath>

namespace {

QList<QByteArray> csvLines(const QString &name)
{
    QFile file(QStringLiteral(COMPARISONS_REFERENCE_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("reference file %s is missing", qPrintable(name));
    QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray &line : lines)
        line = line.trimmed();
    lines.removeAll(QByteArray());
    lines.removeFirst(); // header
    return lines;
}

QMap<QString, std::vector<SampleSums>> fixtures()
{
    QMap<QString, std::vector<SampleSums>> result;
    for (const QByteArray &line : csvLines(QStringLiteral("comparisons_input.csv"))) {
        const QList<QByteArray> f = line.split(',');
        SampleSums sums;
        sums.repetitions = f.at(2).toInt();
        for (int s = 0; s < kStudySamples; ++s)
            sums.sums[size_t(s)] = f.at(3 + s).toLongLong();
        result[QString::fromLatin1(f.at(0))].push_back(sums);
    }
    return result;
}

// fixture -> "a,b,field" -> value (NaN for R's NA)
QMap<QString, QMap<QString, double>> expectations()
{
    QMap<QString, QMap<QString, double>> result;
    for (const QByteArray &line : csvLines(QStringLiteral("comparisons_expected.csv"))) {
        const QList<QByteArray> f = line.split(',');
        const double value = f.at(4) == "NA" ? std::nan("") : f.at(4).toDouble();
        result[QString::fromLatin1(f.at(0))][QString::fromLatin1(f.at(1) + ',' + f.at(2) + ',' + f.at(3))] = value;
    }
    return result;
}

// Relative 1e-9; an expected 0 (a mean difference of zero) allows the last bits of a sum.
bool agrees(double computed, double expected)
{
    if (expected == 0)
        return std::fabs(computed) < 1e-14;
    return std::fabs(computed - expected) <= 1e-9 * std::fabs(expected);
}

} // namespace

class TestSampleComparisons : public QObject
{
    Q_OBJECT
private slots:
    void matchesR_data();
    void matchesR();
    void letters_data();
    void letters();
    void holmAsR_data();
    void holmAsR();
    void signedRankDistribution();
    void tooFewListenersGiveReasonsNotNumbers_data();
    void tooFewListenersGiveReasonsNotNumbers();
};

void TestSampleComparisons::matchesR_data()
{
    QTest::addColumn<QString>("fixture");
    const auto all = fixtures();
    for (const QString &name : all.keys())
        QTest::newRow(qPrintable(name)) << name;
    // The fixtures the comparisons must hold on (reference/comparisons.R says what each holds).
    for (const char *needed : {"ties", "zeros", "n2", "n49", "n50", "n51", "allequal", "mixedn", "flat"})
        QVERIFY2(all.contains(QLatin1String(needed)), needed);
}

void TestSampleComparisons::matchesR()
{
    QFETCH(QString, fixture);
    const std::vector<SampleSums> listeners = fixtures().value(fixture);
    const QMap<QString, double> expected = expectations().value(fixture);
    const TestComparisons result = compareSamples(listeners);
    QCOMPARE(result.n, int(listeners.size()));
    int compared = 0;
    const auto check = [&](const QString &key, const std::optional<double> &computed) {
        QVERIFY2(expected.contains(key), qPrintable(key));
        const double want = expected.value(key);
        if (std::isnan(want)) {
            QVERIFY2(!computed, qPrintable(QStringLiteral("%1: %2 where R has none").arg(key).arg(computed.value_or(0), 0, 'g', 17)));
        } else {
            QVERIFY2(computed, qPrintable(QStringLiteral("%1: empty where R has %2").arg(key).arg(want, 0, 'g', 17)));
            QVERIFY2(agrees(*computed, want),
                qPrintable(QStringLiteral("%1: %2, R %3").arg(key).arg(*computed, 0, 'g', 17).arg(want, 0, 'g', 17)));
            ++compared;
        }
    };
    check(QStringLiteral("0,0,chi2"), result.friedman.chi2);
    check(QStringLiteral("0,0,p"), result.friedman.p);
    QCOMPARE(double(result.friedman.df), expected.value(QStringLiteral("0,0,df")));
    QCOMPARE(result.friedman.chi2.has_value(), result.friedman.reason.isEmpty());
    for (const PairComparison &pair : result.pairs) {
        const QString prefix = QStringLiteral("%1,%2,").arg(pair.sampleA).arg(pair.sampleB);
        check(prefix + "mean_diff", pair.meanDifference);
        check(prefix + "ci_low", pair.ciLow);
        check(prefix + "ci_high", pair.ciHigh);
        check(prefix + "t", pair.t);
        if (pair.t)
            check(prefix + "df", pair.df);
        check(prefix + "p_t", pair.pT);
        check(prefix + "p_t_holm", pair.pTHolm);
        check(prefix + "V", pair.v);
        check(prefix + "p_wilcoxon", pair.pWilcoxon);
        check(prefix + "p_wilcoxon_holm", pair.pWilcoxonHolm);
        if (pair.pWilcoxon)
            QCOMPARE(double(pair.exact), expected.value(prefix + "exact"));
        // An empty value always comes with its reason.
        QCOMPARE(pair.t.has_value(), pair.tReason.isEmpty());
        QCOMPARE(pair.pWilcoxon.has_value(), pair.wilcoxonReason.isEmpty());
    }
    QVERIFY(compared > 0);
}

void TestSampleComparisons::letters_data()
{
    QTest::addColumn<QVector<double>>("means");
    QTest::addColumn<QString>("differing"); // pairs "ab" of samples that differ, space-separated
    QTest::addColumn<QStringList>("expected");
    const QVector<double> rising{1.0, 2.0, 3.0, 4.0, 5.0};
    QTest::newRow("none differ") << rising << QString() << QStringList{"a", "a", "a", "a", "a"};
    QTest::newRow("all differ") << rising << QStringLiteral("12 13 14 15 23 24 25 34 35 45")
                                << QStringList{"a", "b", "c", "d", "e"};
    QTest::newRow("only the ends differ") << rising << QStringLiteral("15")
                                          << QStringList{"a", "ab", "ab", "ab", "b"};
    QTest::newRow("a chain of overlaps") << rising << QStringLiteral("13 14 15 24 25 35")
                                         << QStringList{"a", "ab", "bc", "cd", "d"};
    // "a" goes to the group of the lowest mean, whichever sample number it has.
    QTest::newRow("lowest mean is sample 5") << QVector<double>{4.0, 3.0, 2.5, 2.0, 1.0}
                                             << QStringLiteral("15 25 35 45")
                                             << QStringList{"b", "b", "b", "b", "a"};
    QTest::newRow("two groups and a bridge") << rising << QStringLiteral("14 15 24 25")
                                             << QStringList{"a", "a", "ab", "b", "b"};
}

void TestSampleComparisons::letters()
{
    QFETCH(QVector<double>, means);
    QFETCH(QString, differing);
    QFETCH(QStringList, expected);
    std::array<double, kStudySamples> m{};
    std::copy(means.begin(), means.end(), m.begin());
    std::array<std::array<bool, kStudySamples>, kStudySamples> differs{};
    for (const QString &pair : differing.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int a = pair.at(0).digitValue() - 1, b = pair.at(1).digitValue() - 1;
        differs[size_t(a)][size_t(b)] = differs[size_t(b)][size_t(a)] = true;
    }
    const auto letters = compactLetters(m, differs);
    QStringList got(letters.begin(), letters.end());
    QCOMPARE(got, expected);
    // The display's promise: two samples share a letter exactly when they do not differ.
    for (int a = 0; a < kStudySamples; ++a) {
        for (int b = a + 1; b < kStudySamples; ++b) {
            const bool share = std::any_of(got[a].begin(), got[a].end(), [&](QChar c) { return got[b].contains(c); });
            QCOMPARE(share, !differs[size_t(a)][size_t(b)]);
        }
    }
}

void TestSampleComparisons::holmAsR_data()
{
    QTest::addColumn<QVector<double>>("p"); // NaN: missing
    QTest::addColumn<QVector<double>>("expected");
    const double na = std::nan("");
    // p.adjust(c(0.01, 0.04, 0.03, 0.005), "holm") = 0.03 0.06 0.06 0.02
    QTest::newRow("four") << QVector<double>{0.01, 0.04, 0.03, 0.005} << QVector<double>{0.03, 0.06, 0.06, 0.02};
    // p.adjust(c(0.5, NA, 0.01), "holm") = 0.5 NA 0.02: a missing value does not count.
    QTest::newRow("with a missing one") << QVector<double>{0.5, na, 0.01} << QVector<double>{0.5, na, 0.02};
    // p.adjust(c(0.6, 0.6, 0.6), "holm") = 1 1 1
    QTest::newRow("capped at one") << QVector<double>{0.6, 0.6, 0.6} << QVector<double>{1, 1, 1};
}

void TestSampleComparisons::holmAsR()
{
    QFETCH(QVector<double>, p);
    QFETCH(QVector<double>, expected);
    std::vector<std::optional<double>> in;
    for (double v : p)
        in.push_back(std::isnan(v) ? std::nullopt : std::optional<double>(v));
    const auto out = holmAdjusted(in);
    for (int i = 0; i < p.size(); ++i) {
        if (std::isnan(expected[i]))
            QVERIFY(!out[size_t(i)]);
        else
            QVERIFY2(out[size_t(i)] && agrees(*out[size_t(i)], expected[i]), qPrintable(QString::number(i)));
    }
}

void TestSampleComparisons::signedRankDistribution()
{
    // psignrank(q, n) of R: n = 5 has 32 equally likely sign patterns; P(V <= 2) = 3/32.
    QCOMPARE(signedRankLowerTail(2, 5), 3.0 / 32);
    QCOMPARE(signedRankLowerTail(-1, 5), 0.0);
    QCOMPARE(signedRankLowerTail(15, 5), 1.0);
    // psignrank(600, 49) and psignrank(100, 30) of R 4.2.
    QVERIFY(agrees(signedRankLowerTail(600, 49), 0.45292177859757571));
    QVERIFY(agrees(signedRankLowerTail(100, 30), 0.0026913899928331384));
    // Symmetric about n (n + 1) / 4.
    for (int n : {1, 2, 10, 49}) {
        const int top = n * (n + 1) / 2;
        for (int v = 0; v < top; ++v)
            QVERIFY(std::fabs(signedRankLowerTail(v, n) - (1 - signedRankLowerTail(top - v - 1, n))) < 1e-14);
    }
}

void TestSampleComparisons::tooFewListenersGiveReasonsNotNumbers_data()
{
    QTest::addColumn<int>("listeners");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
}

void TestSampleComparisons::tooFewListenersGiveReasonsNotNumbers()
{
    QFETCH(int, listeners);
    std::vector<SampleSums> input(static_cast<size_t>(listeners));
    for (SampleSums &s : input)
        s.sums = {10, 20, 30, 40, 50};
    const TestComparisons result = compareSamples(input);
    QVERIFY(!result.friedman.chi2 && !result.friedman.reason.isEmpty());
    QVERIFY(!result.lettersReason.isEmpty());
    for (const QString &letter : result.letters)
        QVERIFY(letter.isEmpty());
    for (const PairComparison &pair : result.pairs) {
        QVERIFY(!pair.t && !pair.pT && !pair.pTHolm && !pair.ciLow && !pair.v && !pair.pWilcoxon);
        QVERIFY(!pair.tReason.isEmpty() && !pair.wilcoxonReason.isEmpty());
        QCOMPARE(pair.meanDifference.has_value(), listeners == 1);
    }
}

QTEST_APPLESS_MAIN(TestSampleComparisons)
#include "test_comparisons.moc"

// Statistics across listeners and each listener's consistency, against values computed by hand
// and by a second, plain implementation in the test.

#include "studyfixture.h"
#include "core/summary/consistency.h"
#include "core/summary/samplestatistics.h"
#include "core/summary/summaryformat.h"
#include "core/summary/summarytables.h"

#include <QtTest>
#include <cmath>

using Values = std::vector<double>;
using Optional = std::optional<double>;
// Makes the vector usable as the type of a QTest data column, which QFETCH reads back by exactly
// this type.
Q_DECLARE_METATYPE(Values)

class TestSummaryStatistics : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its rows by name: the slot ending in _data runs first, then the
    // test runs once per row. Renaming one of the two means renaming the other.
    void describedByHand_data();
    void describedByHand();
    void describedLikeASecondImplementation();
    void statisticsOverListenerAverages();
    void consistencyCases_data();
    void consistencyCases();
    void consistencyLikeASecondImplementation();
    void listenersWhoDoNotDiscriminateComeFirst();
    void sampleTableTexts();
    void numberTexts_data();
    void numberTexts();
};

// An empty value never matches, whatever is expected. The default tolerance is half a unit of the
// fourth decimal, because the hand values are rounded to four; a tolerance of 0 demands exact
// equality.
static bool near(const Optional &value, double expected, double tolerance = 0.5e-4)
{
    return value && std::fabs(*value - expected) <= tolerance;
}

void TestSummaryStatistics::describedByHand_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<Values>("expected"); // mean, sd, ci low, ci high, median, q1, q3, min, max; NAN = empty
    // A column of plain doubles cannot hold an empty optional, so NaN stands for "no value" in the
    // expected lists.
    const double e = qQNaN();
    // sd = sqrt(2.5) = 1.5811, t(0.975; 4) sd / sqrt(5) = 2.7764 * 0.70711 = 1.9632.
    QTest::newRow("1..5") << Values{5, 3, 1, 4, 2} << Values{3, 1.5811, 1.0368, 4.9632, 3, 2, 4, 1, 5};
    // Quartiles between order statistics: h = 3 * 0.25 = 0.75 -> 1 + 0.75 = 1.75.
    QTest::newRow("1..4") << Values{1, 2, 3, 4} << Values{2.5, 1.2910, 0.4457, 4.5543, 2.5, 1.75, 3.25, 1, 4};
    // sd = sqrt(0.5) = 0.7071, t(0.975; 1) = 12.7062: half width 12.7062 * 0.5 = 6.3531.
    QTest::newRow("two listeners") << Values{2, 3} << Values{2.5, 0.7071, -3.8531, 8.8531, 2.5, 2.25, 2.75, 2, 3};
    // With n = 1 the divisor n - 1 of the variance is 0, so spread and interval must be empty,
    // while the quartiles collapse onto the only value.
    QTest::newRow("one listener: no sd, no interval") << Values{3.25} << Values{3.25, e, e, e, 3.25, 3.25, 3.25, 3.25, 3.25};
    // A spread of 0 is a result and not a missing value: sd is 0 and the interval shrinks to 4..4.
    QTest::newRow("all equal") << Values{4, 4, 4} << Values{4, 0, 4, 4, 4, 4, 4, 4, 4};
}

void TestSummaryStatistics::describedByHand()
{
    QFETCH(Values, values);
    QFETCH(Values, expected);
    const SampleStatistics s = describeValues(values);
    QCOMPARE(s.n, int(values.size()));
    // The position in this array is the only link to the expected list, so both must keep the
    // order mean, sd, interval, median, quartiles, extremes.
    const Optional got[] = {s.mean, s.sd, s.ciLow, s.ciHigh, s.median, s.q1, s.q3, s.min, s.max};
    for (int i = 0; i < 9; ++i) {
        // NaN has to be caught before the comparison, since no number lies within a tolerance of
        // NaN.
        if (std::isnan(expected[size_t(i)]))
            QVERIFY2(!got[i], qPrintable(QString::number(i)));
        else
            QVERIFY2(near(got[i], expected[size_t(i)]), qPrintable(QStringLiteral("value %1: %2").arg(i).arg(got[i].value_or(qQNaN()))));
    }
    // An empty sample is valid input: the count is 0 and the statistics are empty, not 0.
    const SampleStatistics none = describeValues({});
    QCOMPARE(none.n, 0);
    QVERIFY(!none.mean && !none.median && !none.min && !none.sd);
}

// Quantile as R defines its type 7 with 1-based order statistics: j = floor(1 + (n - 1) p),
// g = 1 + (n - 1) p - j, Q = (1 - g) x_j + g x_(j+1).
static double rType7(Values x, double p)
{
    // The vector came by value, so sorting leaves the caller's order alone. It must hold at least
    // one value, as the positions below start at 1.
    std::sort(x.begin(), x.end());
    // For {1, 2, 3, 4} and p = 0.25 the position is 1 + 3 * 0.25 = 1.75, so j = 1, g = 0.75 and
    // the result is 0.25 * 1 + 0.75 * 2 = 1.75.
    const double position = 1 + (x.size() - 1) * p;
    const int j = int(std::floor(position));
    const double g = position - j;
    const double lower = x[size_t(j - 1)];
    // When j is already the last rank there is no next value. g is 0 there, so using the lower
    // value again does not change the result.
    const double upper = j < int(x.size()) ? x[size_t(j)] : lower;
    return (1 - g) * lower + g * upper;
}

void TestSummaryStatistics::describedLikeASecondImplementation()
{
    // Listener averages of N = 3 (thirds), several sizes; t quantiles from published tables.
    const QMap<int, double> t975{{2, 12.7062}, {3, 4.3027}, {4, 3.1824}, {10, 2.2622}, {30, 2.0452}, {31, 2.0423}};
    // The key is the number of listeners, not the degrees of freedom: 10 goes with 2.2622, which
    // is t(0.975; 9).
    for (auto it = t975.begin(); it != t975.end(); ++it) {
        const int n = it.key();
        Values x;
        // Steps of 37 modulo 121 give unsorted values without repeats, from 30/30 = 1.0 to 150/30
        // = 5.0; the first are 1.0, 67/30 = 2.2333 and 104/30 = 3.4667.
        for (int i = 0; i < n; ++i)
            x.push_back((30 + (i * 37) % 121) / 30.0);
        double sum = 0, squares = 0;
        for (double v : x) {
            sum += v;
            squares += v * v;
        }
        const double mean = sum / n;
        const double sd = std::sqrt((squares - n * mean * mean) / (n - 1));
        const double half = it.value() * sd / std::sqrt(double(n));
        const SampleStatistics s = describeValues(x);
        const QString where = QStringLiteral("n = %1").arg(n);
        QVERIFY2(near(s.mean, mean, 1e-12) && near(s.sd, sd, 1e-9), qPrintable(where));
        // The bounds get the wider default tolerance because the tabulated t quantiles carry only
        // four decimals; mean and sd do not depend on them.
        QVERIFY2(near(s.ciLow, mean - half) && near(s.ciHigh, mean + half), qPrintable(where));
        QVERIFY2(near(s.median, rType7(x, 0.5), 1e-12) && near(s.q1, rType7(x, 0.25), 1e-12)
                     && near(s.q3, rType7(x, 0.75), 1e-12),
                 qPrintable(where));
        // Minimum and maximum are picked from the values, not calculated, so they must match
        // exactly.
        QVERIFY2(near(s.min, *std::min_element(x.begin(), x.end()), 0) && near(s.max, *std::max_element(x.begin(), x.end()), 0),
                 qPrintable(where));
    }
}

void TestSummaryStatistics::statisticsOverListenerAverages()
{
    // Three listeners of N = 3 whose averages of sample 2 in test 4 are 1,3333…, 3,5 and 5 (N = 2).
    TempWorkspace ws;
    // Builds a rating function called with test, repetition and sample, all counted from 1, that
    // answers in tenths: 10, 10, 20 average to 40 / 3 tenths, which is 1.3333.
    const auto withSample = [](int t42a, int t42b, int t42c) -> RatingFn {
        return [=](int t, int r, int s) {
            if (t == 4 && s == 2)
                return r == 1 ? t42a : r == 2 ? t42b : t42c;
            return 30;
        };
    };
    ws.writeLines(resultName(1), resultLines(3, withSample(10, 10, 20)));
    ws.writeLines(resultName(2), resultLines(3, withSample(30, 35, 40)));
    // With N = 2 there is no third repetition, so the 0 is only a filler and the average is 5.0.
    ws.writeLines(resultName(3), resultLines(2, withSample(50, 50, 0)));
    const StudySummary summary = readStudy(ws.root(), false);
    QCOMPARE(summary.listeners.size(), 3);
    QCOMPARE(listenerAverages(summary, 4, 2), (Values{4.0 / 3.0, 3.5, 5.0}));

    // The statistics are indexed from 0 by sample, so sample 2 is at index 1.
    const auto stats = statisticsFor(summary, 4);
    const SampleStatistics &s = stats[1];
    QCOMPARE(s.n, 3);
    const double mean = (4.0 / 3.0 + 3.5 + 5.0) / 3;
    QVERIFY(near(s.mean, mean, 1e-12));
    QVERIFY(near(s.median, 3.5, 0) && near(s.min, 4.0 / 3.0, 0) && near(s.max, 5.0, 0));
    // Three values put the first quartile at position 1 + 2 * 0.25 = 1.5, halfway between the two
    // lowest averages.
    QVERIFY(near(s.q1, (4.0 / 3.0 + 3.5) / 2, 1e-12));
    // Sample 1 of every test: all listeners 3,0.
    QVERIFY(near(stats[0].sd, 0, 0) && near(stats[0].ciLow, 3, 0));
}

// One listener's ratings of one test, for the consistency check: ratings[s][r] in tenths.
using Grid = QVector<QVector<int>>;
Q_DECLARE_METATYPE(Grid)

static ListenerData listenerWith(const Grid &grid, int test = 1)
{
    // N is taken from the first row, so the five rows must be equally long.
    const int n = grid[0].size();
    TempWorkspace ws;
    // The ratings go through a written result file and the real reader. Tests other than the
    // chosen one get a constant 30.
    ws.writeLines(resultName(1), resultLines(n, [&grid, test](int t, int r, int s) {
        return t == test ? grid[s - 1][r - 1] : 30;
    }));
    const StudySummary summary = readStudy(ws.root(), false);
    // QVERIFY and QCOMPARE leave the function with a plain return, which does not compile in one
    // that returns a value. qFatal stops the run before an empty list is indexed.
    if (summary.listeners.size() != 1)
        qFatal("fixture not read: %s", qPrintable(skippedFilesMessage(summary.skipped)));
    return summary.listeners[0];
}

void TestSummaryStatistics::consistencyCases_data()
{
    QTest::addColumn<Grid>("grid");
    QTest::addColumn<double>("sd"); // NAN: empty
    QTest::addColumn<double>("f");  // NAN: empty
    QTest::addColumn<double>("p");  // NAN: empty
    QTest::addColumn<QString>("discriminates");
    // By hand: means 1,5 2,5 3,5 4,5 2,0; SSwithin = 4 * 0,5 + 2 = 4, 5 df -> MSW 0,8, sd 0,8944;
    // grand mean 2,8, SSbetween = 2 * 5,8 = 11,6, 4 df -> MSB 2,9; F = 3,625;
    // p = x^2.5 (1 + 2.5 (1 - x)), x = 5 / (5 + 4 F).
    const double x = 5 / (5 + 4 * 3.625);
    // x is 5 / 19.5 = 0.2564, which makes p about 0.095, so the listener does not tell the samples
    // apart.
    QTest::newRow("by hand, N = 2") << Grid{{10, 20}, {20, 30}, {30, 40}, {40, 50}, {10, 30}} << 0.8944 << 3.625
                                    << std::pow(x, 2.5) * (1 + 2.5 * (1 - x)) << "ne";
    // One rating per sample leaves 5 * (1 - 1) = 0 degrees of freedom within samples, so there is
    // no spread to compare with.
    QTest::newRow("N = 1: nothing to decide") << Grid{{10}, {20}, {30}, {40}, {50}} << qQNaN() << qQNaN() << qQNaN() << "";
    // Both mean squares are 0, so F would be 0 / 0: F, p and the verdict stay empty, but the sd is
    // a true 0.
    QTest::newRow("every rating the same") << Grid{{30, 30}, {30, 30}, {30, 30}, {30, 30}, {30, 30}} << 0.0 << qQNaN()
                                           << qQNaN() << "";
    // Without spread inside the samples F has no finite value and stays empty, yet the samples
    // clearly differ, so p is 0 and the verdict is yes.
    QTest::newRow("samples apart, repetitions identical")
        << Grid{{10, 10, 10}, {20, 20, 20}, {30, 30, 30}, {40, 40, 40}, {50, 50, 50}} << 0.0 << qQNaN() << 0.0 << "ano";
    // Each sample averages 3.0, so F is 0 and p is 1. Each adds 2 * 2² = 8 to SSwithin: 40 / 5 df
    // = 8, and sqrt(8) = 2.8284.
    QTest::newRow("no difference between samples") << Grid{{10, 50}, {50, 10}, {10, 50}, {50, 10}, {10, 50}} << 2.8284
                                                   << 0.0 << 1.0 << "ne";
    // Means 1,1 2,1 3,1 4,1 4,9 (grand mean 3,06); SSwithin = 5 * 0,02 = 0,1, 10 df -> sd 0,1;
    // SSbetween = 3 * 9,232 = 27,696, 4 df -> MSB 6,924; F = 6,924 / 0,01 = 692,4.
    QTest::newRow("clear separation, N = 3")
        << Grid{{10, 11, 12}, {20, 21, 22}, {30, 31, 32}, {40, 41, 42}, {48, 49, 50}} << 0.1 << 692.4 << 0.0
        << "ano";
}

void TestSummaryStatistics::consistencyCases()
{
    QFETCH(Grid, grid);
    QFETCH(double, sd);
    QFETCH(double, f);
    QFETCH(double, p);
    QFETCH(QString, discriminates);
    // The grid is stored as test 3 on purpose: the other tests hold only equal ratings, so reading
    // the wrong one would give sd 0 and an empty F.
    const TestConsistency c = consistencyOf(listenerWith(grid, 3), 3);
    QCOMPARE(c.repetitions, grid[0].size());
    // The tolerance grows with expected values above 1, so 692.4 may be off by about 0.035. A
    // failed check returns from the lambda only, and the checks after it still run.
    const auto check = [](const Optional &value, double expected, const char *what) {
        if (std::isnan(expected))
            QVERIFY2(!value, what);
        else
            QVERIFY2(value && std::fabs(*value - expected) <= 0.5e-4 * std::max(1.0, std::fabs(expected)),
                     qPrintable(QStringLiteral("%1: %2").arg(what).arg(value.value_or(qQNaN()), 0, 'g', 10)));
    };
    check(c.pooledSd, sd, "sd");
    check(c.f, f, "f");
    check(c.p, p, "p");
    QCOMPARE(discriminationText(c.discriminates), discriminates);
}

void TestSummaryStatistics::consistencyLikeASecondImplementation()
{
    // Plain two-pass one-way ANOVA in doubles, for a spread of ratings and several N.
    for (int n : {2, 3, 7, 20}) {
        Grid grid(5, QVector<int>(n));
        for (int s = 0; s < 5; ++s) {
            // The remainder modulo 41 keeps ratings within 10..50 tenths: s = 1, r = 2 gives 5 +
            // 26 + 4 = 35, so 45, a rating of 4.5.
            for (int r = 0; r < n; ++r)
                grid[s][r] = 10 + (s * 5 + r * 13 + (r * r) % 7) % 41;
        }
        const TestConsistency c = consistencyOf(listenerWith(grid), 1);
        double grand = 0;
        QVector<double> means(5, 0);
        for (int s = 0; s < 5; ++s) {
            for (int r = 0; r < n; ++r)
                means[s] += grid[s][r] / 10.0 / n;
            // The mean of the sample means equals the mean of all ratings only because every
            // sample has the same n.
            grand += means[s] / 5;
        }
        double within = 0, between = 0;
        for (int s = 0; s < 5; ++s) {
            between += n * (means[s] - grand) * (means[s] - grand);
            for (int r = 0; r < n; ++r)
                within += (grid[s][r] / 10.0 - means[s]) * (grid[s][r] / 10.0 - means[s]);
        }
        // Each of the five samples loses one degree of freedom to its own mean: n = 3 leaves 10.
        // Between the samples there are 5 - 1 = 4, the divisor used for F.
        const double df = 5 * (n - 1);
        const double f = (between / 4) / (within / df);
        QVERIFY2(near(c.pooledSd, std::sqrt(within / df), 1e-9), qPrintable(QString::number(n)));
        QVERIFY2(near(c.f, f, 1e-9 * f), qPrintable(QString::number(n)));
        // The F(4, d2) tail in closed form.
        const double x = df / (df + 4 * f);
        // With 4 degrees in the numerator the incomplete beta function reduces to these two
        // factors. For N = 2, df / 2 is 2.5, the exponent of the case worked by hand.
        QVERIFY2(near(c.p, std::pow(x, df / 2) * (1 + df / 2 * (1 - x)), 1e-10), qPrintable(QString::number(n)));
    }
}

void TestSummaryStatistics::listenersWhoDoNotDiscriminateComeFirst()
{
    // Listener 1 tells the samples apart everywhere; listener 2 not in tests 2 and 5; listener 3
    // not in test 6; listener 4 has N = 1.
    const RatingFn apart = [](int, int r, int s) { return 8 * s + 2 + r % 2; };
    const auto notIn = [apart](QVector<int> tests) -> RatingFn {
        return [=](int t, int r, int s) { return tests.contains(t) ? ((r + s) % 2 ? 10 : 50) : apart(t, r, s); };
    };
    TempWorkspace ws;
    ws.writeLines(resultName(1), resultLines(4, apart));
    ws.writeLines(resultName(2), resultLines(4, notIn({2, 5})));
    ws.writeLines(resultName(3), resultLines(4, notIn({6})));
    ws.writeLines(resultName(4), resultLines(1, apart));
    const StudySummary summary = readStudy(ws.root(), false);
    QCOMPARE(summary.listeners.size(), 4);
    const QVector<ListenerConsistency> table = listenerConsistency(summary);
    QStringList order, flags;
    for (const ListenerConsistency &entry : table) {
        order << listenerLabel(summary.listeners[entry.listener]);
        QString row;
        for (const TestConsistency &test : entry.tests)
            row += discriminationText(test.discriminates).left(1).leftJustified(1, '-');
        flags << row + QStringLiteral(" %1 %2").arg(entry.testsNotDiscriminated).arg(entry.standsOut());
    }
    QCOMPARE(order, (QStringList{"2", "3", "1", "4"}));
    QCOMPARE(flags, (QStringList{"anaana 2 1", "aaaaan 1 0", "aaaaaa 0 0", "------ 0 0"}));

    // The window's listener table: same order, only listener 2 marked, N = 1 has empty cells.
    const SummaryTable shown = listenerTable(summary, table);
    QCOMPARE(shown.header.size(), 17);
    QCOMPARE(shown.header.mid(14, 2), (QStringList{"zvuková cesta", "otisk studie"}));
    QCOMPARE(shown.header.at(3), QStringLiteral("test 2: SD"));
    QCOMPARE(shown.header.at(4), QStringLiteral("test 2: rozlišuje"));
    QCOMPARE(shown.rows.size(), 4);
    QCOMPARE(shown.marked, (QVector<bool>{true, false, false, false}));
    QStringList labels;
    for (const QStringList &row : shown.rows) {
        QCOMPARE(row.size(), shown.header.size());
        labels << row.first();
    }
    QCOMPARE(labels, order);
    QCOMPARE(shown.rows[0].mid(3, 2), (QStringList{decimalComma(table[0].tests[1].pooledSd, 2), "ne"}));
    QCOMPARE(shown.rows[0].at(13), QStringLiteral("2"));
    QCOMPARE(shown.rows[0].mid(14, 2), QStringList(2, QString())); // no session records here
    QCOMPARE(shown.header.last(), QStringLiteral("hodnoceno bez poslechu"));
    QCOMPARE(shown.rows[0].last(), QString()); // no play log
    QCOMPARE(shown.rows[3].mid(1, 12), QStringList(12, QString()));
}

void TestSummaryStatistics::sampleTableTexts()
{
    // {1..5}: mean 3, SD 1,5811, CI 3 -+ 1,9632; one listener: no SD, no CI; none: only n.
    const SummaryTable shown = sampleTable({describeValues({1, 2, 3, 4, 5}), describeValues({4.25}),
                                            describeValues({}), describeValues({2, 2.5}),
                                            describeValues({1.005, 1.015, 1.025})});
    // Sample number, n and nine statistics make 11 columns, present even in a row without values.
    QCOMPARE(shown.header.size(), 11);
    QCOMPARE(shown.rows.size(), 5);
    QCOMPARE(shown.rows[0],
             (QStringList{"1", "5", "3,00", "1,58", "1,04", "4,96", "3,00", "2,00", "4,00", "1,00", "5,00"}));
    QCOMPARE(shown.rows[1], (QStringList{"2", "1", "4,25", "", "", "", "4,25", "4,25", "4,25", "4,25", "4,25"}));
    QCOMPARE(shown.rows[2], (QStringList{"3", "0", "", "", "", "", "", "", "", "", ""}));
    // The quartiles are exactly 2.125 and 2.375, both representable in binary, so these are true
    // ties and must round away from zero.
    QCOMPARE(shown.rows[3].mid(6, 3), (QStringList{"2,25", "2,13", "2,38"}));
    QCOMPARE(shown.marked, QVector<bool>(5, false));
}

void TestSummaryStatistics::numberTexts_data()
{
    QTest::addColumn<Optional>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("point");
    QTest::newRow("sd of 1..5") << Optional(std::sqrt(2.5)) << 4 << "1,5811" << "1.5811";
    QTest::newRow("two decimals") << Optional(3.4666666) << 2 << "3,47" << "3.47";
    QTest::newRow("whole") << Optional(3.0) << 4 << "3,0000" << "3.0000";
    QTest::newRow("negative bound") << Optional(-3.85311) << 4 << "-3,8531" << "-3.8531";
    // Rounding to zero must also drop the sign, or the table would show "-0,0000".
    QTest::newRow("tiny negative is zero") << Optional(-1e-12) << 4 << "0,0000" << "0.0000";
    QTest::newRow("empty") << Optional() << 4 << "" << "";
    // A value that is present but not finite gives the same empty text as a missing one.
    QTest::newRow("not a number") << Optional(qQNaN()) << 4 << "" << "";
    QTest::newRow("infinite") << Optional(qInf()) << 4 << "" << "";
}

void TestSummaryStatistics::numberTexts()
{
    QFETCH(Optional, value);
    QFETCH(int, decimals);
    QFETCH(QString, comma);
    QFETCH(QString, point);
    QCOMPARE(decimalComma(value, decimals), comma);
    QCOMPARE(decimalPoint(value, decimals), point);
}

// No application object is created, so the tests here must not depend on an event loop.
QTEST_APPLESS_MAIN(TestSummaryStatistics)
#include "test_summarystatistics.moc"

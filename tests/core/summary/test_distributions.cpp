// Student's t, Fisher's F, chi-squared and the normal from Boost.Math, checked against published
// quantiles, closed forms, and a second, independent computation by numerical integration.

#include "core/summary/distributions.h"

#include <QtTest>
#include <cmath>

class TestDistributions : public QObject
{
    Q_OBJECT
private slots:
    void chiSquaredAndNormalClosedForms_data();
    void chiSquaredAndNormalClosedForms();
    void tQuantileKnownValues_data();
    void tQuantileKnownValues();
    void tQuantileAgreesWithIntegratedDensity();
    void tQuantileSymmetricAndMonotone();
    void fUpperTailClosedForms_data();
    void fUpperTailClosedForms();
    void fWithOneNumeratorDfIsSquaredT();
    void argumentsOutsideTheirRanges();
};

void TestDistributions::chiSquaredAndNormalClosedForms_data()
{
    QTest::addColumn<double>("computed");
    QTest::addColumn<double>("expected");
    // Chi-squared with 2 df: exp(-x/2); with 4 df: (1 + x/2) exp(-x/2). The normal through erfc.
    for (double x : {0.01, 1.0, 7.5, 60.0, 400.0}) {
        QTest::addRow("chi2(2) > %g", x) << chiSquaredUpperTail(x, 2) << std::exp(-x / 2);
        QTest::addRow("chi2(4) > %g", x) << chiSquaredUpperTail(x, 4) << (1 + x / 2) * std::exp(-x / 2);
    }
    for (double z : {-30.0, -3.0, -0.2, 0.0, 1.959963984540054, 8.0}) {
        QTest::addRow("Z <= %g", z) << normalLowerTail(z) << 0.5 * std::erfc(-z / std::sqrt(2.0));
        QTest::addRow("Z > %g", z) << normalUpperTail(z) << 0.5 * std::erfc(z / std::sqrt(2.0));
    }
    QTest::newRow("chi2 at 0") << chiSquaredUpperTail(0, 4) << 1.0;
    QTest::newRow("chi2 at inf") << chiSquaredUpperTail(std::numeric_limits<double>::infinity(), 4) << 0.0;
}

void TestDistributions::chiSquaredAndNormalClosedForms()
{
    QFETCH(double, computed);
    QFETCH(double, expected);
    QVERIFY2(std::fabs(computed - expected) <= 1e-300 + 1e-13 * expected,
             qPrintable(QStringLiteral("%1 instead of %2").arg(computed, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestDistributions::tQuantileKnownValues_data()
{
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("df");
    QTest::addColumn<double>("expected"); // published to four decimals
    // With one degree of freedom the quantile is tan(0.475 pi) = 12.7062. Tails this heavy put the
    // result far from the normal value of 1.96, which tests the range of the search.
    QTest::newRow("0.975, 1") << 0.975 << 1.0 << 12.7062;
    QTest::newRow("0.975, 2") << 0.975 << 2.0 << 4.3027;
    QTest::newRow("0.975, 3") << 0.975 << 3.0 << 3.1824;
    QTest::newRow("0.975, 4") << 0.975 << 4.0 << 2.7764;
    QTest::newRow("0.975, 5") << 0.975 << 5.0 << 2.5706;
    QTest::newRow("0.975, 10") << 0.975 << 10.0 << 2.2281;
    QTest::newRow("0.975, 29") << 0.975 << 29.0 << 2.0452;
    QTest::newRow("0.975, 30") << 0.975 << 30.0 << 2.0423;
    QTest::newRow("0.975, 31") << 0.975 << 31.0 << 2.0395;
    QTest::newRow("0.975, 60") << 0.975 << 60.0 << 2.0003;
    QTest::newRow("0.975, 120") << 0.975 << 120.0 << 1.9799;
    QTest::newRow("0.975, 1000") << 0.975 << 1000.0 << 1.9623;
    QTest::newRow("0.975, 1e7 (normal limit)") << 0.975 << 1e7 << 1.9600;
    QTest::newRow("0.995, 1") << 0.995 << 1.0 << 63.6567;
    QTest::newRow("0.95, 7") << 0.95 << 7.0 << 1.8946;
    // The lower tail is the mirror image of the row for 0.975 and 3, so the sign has to come out
    // negative.
    QTest::newRow("0.025, 3 (lower tail)") << 0.025 << 3.0 << -3.1824;
}

void TestDistributions::tQuantileKnownValues()
{
    QFETCH(double, p);
    QFETCH(double, df);
    QFETCH(double, expected);
    const double t = studentTQuantile(p, df);
    // Half a unit of the fourth decimal is the most that rounding can have moved the published
    // value. At df = 1e7 the quantile is about 1.959964, which is 0.000036 from 1.9600 and passes.
    QVERIFY2(std::fabs(t - expected) < 0.5e-4, qPrintable(QString::number(t, 'f', 8)));
}

// The t density integrated by Simpson's rule from 0 to t: a second computation of P(0 < T < t)
// that shares nothing with the continued fraction.
static double integratedCentralMass(double t, double df)
{
    const auto density = [df](double x) {
        // The gamma functions enter as a difference of logarithms because each of them overflows
        // at the large df used below, while their ratio stays moderate.
        return std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2)) / std::sqrt(df * M_PI)
            * std::pow(1 + x * x / df, -(df + 1) / 2);
    };
    // Simpson's rule needs an even number of intervals. An odd count would spoil the weights
    // without any error being raised.
    const int intervals = 20000;
    const double h = t / intervals;
    double sum = density(0) + density(t);
    // Inner points are weighted 4, 2, 4, ..., 4 and the two ends 1. Since the count is even, the
    // last inner index, 19999, is odd and gets its 4.
    for (int i = 1; i < intervals; ++i)
        sum += (i % 2 ? 4 : 2) * density(i * h);
    return sum * h / 3;
}

void TestDistributions::tQuantileAgreesWithIntegratedDensity()
{
    // Every df from 1 to 200 and a few beyond: the quantile's central mass is 0.475 (and 0.45 for
    // p = 0.95), to far below the fourth decimal of the quantile.
    QVector<double> dfs;
    for (int df = 1; df <= 200; ++df)
        dfs << df;
    // 2.5 shows that df need not be a whole number.
    dfs << 333 << 999 << 5000 << 2.5;
    for (double df : dfs) {
        for (double p : {0.975, 0.95}) {
            const double t = studentTQuantile(p, df);
            const double mass = integratedCentralMass(t, df);
            // Half of the distribution lies below 0, so the mass between 0 and the quantile must
            // be p - 0.5, which is 0.475 for p = 0.975.
            QVERIFY2(std::fabs(mass - (p - 0.5)) < 1e-9,
                     qPrintable(QStringLiteral("df %1, p %2: t %3, mass %4").arg(df).arg(p).arg(t, 0, 'f', 6).arg(mass, 0, 'g', 12)));
            // Going back from the quantile through the upper tail must return 1 - p, which ties
            // the two functions together more tightly than the integration can.
            QVERIFY(std::fabs(studentTUpperTail(t, df) - (1 - p)) < 1e-12);
        }
    }
}

void TestDistributions::tQuantileSymmetricAndMonotone()
{
    // Starting from infinity lets df = 1 pass the first comparison without a special case.
    double previous = std::numeric_limits<double>::infinity();
    for (int df = 1; df <= 3000; ++df) {
        const double t = studentTQuantile(0.975, df);
        // The quantile falls towards the normal limit of about 1.959964 and stays above it. Near
        // df = 3000 neighbouring values differ by only about 2.6e-7, so an error of that size in
        // the quantile could already break the strict order.
        QVERIFY2(t < previous && t > 1.959963, qPrintable(QString::number(df)));
        QCOMPARE(studentTQuantile(0.025, df), -t);
        previous = t;
    }
    // QCOMPARE's tolerance for doubles is relative and vanishes at 0, so the median must come out
    // as exactly zero.
    QCOMPARE(studentTQuantile(0.5, 4), 0.0);
}

void TestDistributions::fUpperTailClosedForms_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("d1");
    QTest::addColumn<double>("d2");
    QTest::addColumn<double>("expected");
    // d1 = 4 (five groups), b = 2 in the beta function: I_x(a, 2) = x^a (1 + a (1 - x)),
    // a = d2/2, x = d2 / (d2 + 4 f). d1 = 2: (1 + 2 f / d2)^(-d2/2).
    const auto fourNumerator = [](double f, double d2) {
        // For f = 1 and d2 = 10, a = 5 and x = 10/14, so the tail is 0.1859 * 2.4286 = 0.4516.
        const double a = d2 / 2, x = d2 / (d2 + 4 * f);
        return std::pow(x, a) * (1 + a * (1 - x));
    };
    const auto twoNumerator = [](double f, double d2) { return std::pow(1 + 2 * f / d2, -d2 / 2); };
    // Odd d2 gives a half-integer parameter in the beta function, and 9995 a very large one. The
    // values of f run from nearly the whole distribution to tails that are practically zero.
    for (double d2 : {5.0, 10.0, 45.0, 9995.0}) {
        for (double f : {0.1, 1.0, 2.5, 3.0, 12.0, 80.0}) {
            QTest::addRow("F(4, %g) > %g", d2, f) << f << 4.0 << d2 << fourNumerator(f, d2);
            QTest::addRow("F(2, %g) > %g", d2, f) << f << 2.0 << d2 << twoNumerator(f, d2);
        }
    }
    QTest::newRow("f = 0") << 0.0 << 4.0 << 10.0 << 1.0;
    // An infinite f is a valid argument with a tail of 0, so it must not turn into NaN through
    // infinity divided by infinity.
    QTest::newRow("f = inf") << std::numeric_limits<double>::infinity() << 4.0 << 10.0 << 0.0;
}

void TestDistributions::fUpperTailClosedForms()
{
    QFETCH(double, f);
    QFETCH(double, d1);
    QFETCH(double, d2);
    QFETCH(double, expected);
    const double p = fUpperTail(f, d1, d2);
    // The relative part governs ordinary tails: at 0.45 it allows 4.5e-10. Below about 0.001 the
    // absolute 1e-12 takes over, and it also keeps the row expecting 0 from demanding an exact
    // match.
    QVERIFY2(std::fabs(p - expected) <= 1e-12 + 1e-9 * expected,
             qPrintable(QStringLiteral("%1 instead of %2").arg(p, 0, 'g', 15).arg(expected, 0, 'g', 15)));
}

void TestDistributions::fWithOneNumeratorDfIsSquaredT()
{
    for (double df : {1.0, 3.0, 17.0, 400.0}) {
        // The square of a t variable follows F with 1 and df degrees of freedom, and F > t² covers
        // both t tails, hence the factor 2. For t = 1 and df = 1 each tail is 0.25 and the F tail
        // 0.5.
        for (double t : {0.2, 1.0, 2.2, 9.0})
            QVERIFY(std::fabs(fUpperTail(t * t, 1, df) - 2 * studentTUpperTail(t, df)) < 1e-13);
    }
}

void TestDistributions::argumentsOutsideTheirRanges()
{
    QVERIFY(std::isnan(studentTQuantile(0.0, 5)));
    QVERIFY(std::isnan(studentTQuantile(1.0, 5)));
    QVERIFY(std::isnan(studentTQuantile(0.975, 0)));
    QVERIFY(std::isnan(chiSquaredUpperTail(1.0, 0)));
    QVERIFY(std::isnan(normalLowerTail(std::nan(""))));
    QVERIFY(std::isnan(fUpperTail(1.0, 4, 0)));
}

// These tests are pure arithmetic and need no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestDistributions)
#include "test_distributions.moc"

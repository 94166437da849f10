#include "core/summary/distributions.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

// The continued fraction of I_x(a, b) without its prefactor; converges fast for
// x < (a + 1) / (a + b + 2).
double betaContinuedFraction(double a, double b, double x)
{
    constexpr int kMaxTerms = 100000;
    constexpr double kEpsilon = 1e-16;
    constexpr double kTiny = 1e-300;
    const double qab = a + b;
    const double qap = a + 1.0;
    const double qam = a - 1.0;
    const auto nonZero = [](double v) { return std::fabs(v) < kTiny ? kTiny : v; };
    double c = 1.0;
    double d = 1.0 / nonZero(1.0 - qab * x / qap);
    double h = d;
    // One step of the modified Lentz method with the coefficient aa; returns the factor by which
    // it changed the fraction.
    const auto step = [&](double aa) {
        d = 1.0 / nonZero(1.0 + aa * d);
        c = nonZero(1.0 + aa / c);
        const double delta = d * c;
        h *= delta;
        return delta;
    };
    for (int m = 1; m <= kMaxTerms; ++m) {
        const int m2 = 2 * m;
        step(m * (b - m) * x / ((qam + m2) * (a + m2)));
        if (std::fabs(step(-(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))) - 1.0) < kEpsilon)
            break;
    }
    return h;
}

// log of x^a (1-x)^b / (a B(a, b)) without the 1/a: the common prefactor of both tails.
double logBetaPrefactor(double a, double b, double x)
{
    return std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x);
}

// Density of Student's t.
double studentTDensity(double t, double df)
{
    const double logDensity = std::lgamma((df + 1.0) / 2.0) - std::lgamma(df / 2.0) - 0.5 * std::log(df * kPi)
        - (df + 1.0) / 2.0 * std::log1p(t * t / df);
    return std::exp(logDensity);
}

} // namespace

double regularizedIncompleteBeta(double a, double b, double x)
{
    if (!(a > 0.0) || !(b > 0.0) || !(x >= 0.0) || !(x <= 1.0))
        return kNaN;
    if (x == 0.0)
        return 0.0;
    if (x == 1.0)
        return 1.0;
    const double logFront = logBetaPrefactor(a, b, x);
    // The fraction converges quickly on one side of the mean; the other side uses the symmetry
    // I_x(a, b) = 1 - I_{1-x}(b, a).
    if (x < (a + 1.0) / (a + b + 2.0))
        return std::exp(logFront) * betaContinuedFraction(a, b, x) / a;
    return 1.0 - std::exp(logFront) * betaContinuedFraction(b, a, 1.0 - x) / b;
}

double studentTUpperTail(double t, double df)
{
    if (!(df > 0.0) || std::isnan(t))
        return kNaN;
    if (std::isinf(t))
        return t > 0 ? 0.0 : 1.0;
    // P(|T| > |t|) = I_{df/(df+t^2)}(df/2, 1/2). For small t the complementary form keeps the
    // precision that df/(df+t^2) close to 1 would lose.
    const double t2 = t * t;
    double twoTailed;
    if (t2 < df)
        twoTailed = 1.0 - regularizedIncompleteBeta(0.5, df / 2.0, t2 / (df + t2));
    else
        twoTailed = regularizedIncompleteBeta(df / 2.0, 0.5, df / (df + t2));
    return t >= 0 ? twoTailed / 2.0 : 1.0 - twoTailed / 2.0;
}

double studentTQuantile(double p, double df)
{
    if (!(p > 0.0) || !(p < 1.0) || !(df > 0.0))
        return kNaN;
    if (p == 0.5)
        return 0.0;
    // Symmetry: solve for the upper tail q = 1 - p on t > 0.
    const bool upper = p > 0.5;
    const double q = upper ? 1.0 - p : p;
    // Bracket [low, high] with tail(low) >= q >= tail(high).
    double low = 0.0;
    double high = 1.0;
    while (studentTUpperTail(high, df) > q && high < 1e300)
        high *= 2.0;
    double t = (low + high) / 2.0;
    for (int iteration = 0; iteration < 500; ++iteration) {
        const double excess = studentTUpperTail(t, df) - q; // > 0: t is too small
        if (excess > 0)
            low = t;
        else
            high = t;
        // Newton step on tail(t) - q, whose derivative is -density(t).
        const double density = studentTDensity(t, df);
        double next = density > 0 ? t + excess / density : kNaN;
        if (!(next > low && next < high))
            next = (low + high) / 2.0;
        if (std::fabs(next - t) <= 1e-13 * std::fabs(next) || high - low <= 1e-13 * high) {
            t = next;
            break;
        }
        t = next;
    }
    return upper ? t : -t;
}

double fUpperTail(double f, double d1, double d2)
{
    if (!(d1 > 0.0) || !(d2 > 0.0) || std::isnan(f))
        return kNaN;
    if (f <= 0.0)
        return 1.0;
    if (std::isinf(f))
        return 0.0;
    // P(F > f) = I_{d2/(d2 + d1 f)}(d2/2, d1/2).
    return regularizedIncompleteBeta(d2 / 2.0, d1 / 2.0, d2 / (d2 + d1 * f));
}

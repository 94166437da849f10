#include "core/summary/distributions.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <limits>

namespace {

// Errors become NaN (errno set) instead of exceptions: a window must never see one.
using Policy = boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::errno_on_error>,
    boost::math::policies::overflow_error<boost::math::policies::errno_on_error>,
    boost::math::policies::evaluation_error<boost::math::policies::errno_on_error>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

double studentTUpperTail(double t, double df)
{
    if (!(df > 0.0) || std::isnan(t))
        return kNaN;
    if (std::isinf(t))
        return t > 0 ? 0.0 : 1.0;
    return boost::math::cdf(boost::math::complement(boost::math::students_t_distribution<double, Policy>(df), t));
}

double studentTQuantile(double p, double df)
{
    if (!(p > 0.0) || !(p < 1.0) || !(df > 0.0))
        return kNaN;
    if (p == 0.5)
        return 0.0;
    // Solved on the upper half, so that the two tails are exact mirror images.
    const boost::math::students_t_distribution<double, Policy> t(df);
    const double upper = boost::math::quantile(boost::math::complement(t, p > 0.5 ? 1.0 - p : p));
    return p > 0.5 ? upper : -upper;
}

double fUpperTail(double f, double d1, double d2)
{
    if (!(d1 > 0.0) || !(d2 > 0.0) || std::isnan(f))
        return kNaN;
    if (f <= 0.0)
        return 1.0;
    if (std::isinf(f))
        return 0.0;
    return boost::math::cdf(boost::math::complement(boost::math::fisher_f_distribution<double, Policy>(d1, d2), f));
}

double chiSquaredUpperTail(double x, double df)
{
    if (!(df > 0.0) || std::isnan(x))
        return kNaN;
    if (x <= 0.0)
        return 1.0;
    if (std::isinf(x))
        return 0.0;
    return boost::math::cdf(boost::math::complement(boost::math::chi_squared_distribution<double, Policy>(df), x));
}

double normalLowerTail(double z)
{
    if (std::isnan(z))
        return kNaN;
    if (std::isinf(z))
        return z > 0 ? 1.0 : 0.0;
    return boost::math::cdf(boost::math::normal_distribution<double, Policy>(), z);
}

double normalUpperTail(double z)
{
    return std::isnan(z) ? kNaN : normalLowerTail(-z);
}

#pragma once
// The distributions behind the study summary's intervals and tests, from Boost.Math: Student's t,
// Fisher's F, chi-squared and the standard normal. Tails are computed as tails (complements), so
// small p values keep their relative precision. Arguments outside the ranges give NaN, never an
// exception.

// P(T > t) for Student's t with `df` > 0 degrees of freedom (df need not be whole).
double studentTUpperTail(double t, double df);

// The p-quantile of Student's t with `df` > 0 degrees of freedom, 0 < p < 1: the t with
// P(T <= t) = p.
double studentTQuantile(double p, double df);

// P(F > f) for Fisher's F with d1 > 0 and d2 > 0 degrees of freedom; 1 for f <= 0, 0 for
// f = +infinity.
double fUpperTail(double f, double d1, double d2);

// P(X > x) for chi-squared with `df` > 0 degrees of freedom; 1 for x <= 0, 0 for x = +infinity.
double chiSquaredUpperTail(double x, double df);

// P(Z <= z) and P(Z > z) for the standard normal; 0 and 1 at the infinities.
double normalLowerTail(double z);
double normalUpperTail(double z);

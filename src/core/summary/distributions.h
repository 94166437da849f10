#pragma once
// The distributions behind the study summary's intervals and tests: Student's t and Fisher's F,
// both through the regularized incomplete beta function. Exact to far better than four decimals
// for every degree of freedom from 1 up; no table, no normal approximation for large df.

// I_x(a, b), the regularized incomplete beta function, for a > 0, b > 0, 0 <= x <= 1, evaluated
// by its continued fraction (modified Lentz). Returns NaN for arguments outside these ranges.
double regularizedIncompleteBeta(double a, double b, double x);

// P(T > t) for Student's t with `df` > 0 degrees of freedom (df need not be whole).
double studentTUpperTail(double t, double df);

// The p-quantile of Student's t with `df` > 0 degrees of freedom, 0 < p < 1: the t with
// P(T <= t) = p. Found by Newton steps kept inside a shrinking bracket (bisection when a step
// would leave it), to a relative precision of about 1e-12. NaN for arguments outside the ranges.
double studentTQuantile(double p, double df);

// P(F > f) for Fisher's F with d1 > 0 and d2 > 0 degrees of freedom; 1 for f <= 0, 0 for
// f = +infinity.
double fUpperTail(double f, double d1, double d2);

// The sine and cosine of one term's argument m₁X₁ + m₂X₂ + … of a periodic
// series, built from tables of sin kX and cos kX (multipleAngleSinCos) by the
// addition theorems, so a series costs no trigonometric call per term.
#pragma once

#include "astro/Numeric.h"

// sin mX and cos mX for m = −N..N from one multipleAngleSinCos of X. m = 0
// holds sin 0 = 0 and cos 0 = 1, so a term can add every multiplier, zeros
// included, without a branch: adding a zero multiple changes nothing, to the
// last bit.
template <int N>
struct SignedMultiples {
    double sines[2 * N + 1];
    double cosines[2 * N + 1];

    // Whether the tables hold multiple m; term tables check theirs with it
    // at compile time, as sine(m) and cosine(m) do not.
    static constexpr bool holds(int m) { return m >= -N && m <= N; }

    explicit SignedMultiples(double x) {
        double s[N + 1];
        double c[N + 1];
        multipleAngleSinCos(x, N, s, c);
        sines[N] = 0.0;
        cosines[N] = 1.0;
        for (int k = 1; k <= N; ++k) {
            sines[N + k] = s[k];
            sines[N - k] = -s[k];
            cosines[N + k] = c[k];
            cosines[N - k] = c[k];
        }
    }

    // Multiplies the entries of ±k by factors[k] for k = 1..N: the Moon's
    // eccentricity factor E for the multiples ±1 of M, E² for ±2.
    void scale(const double* factors) {
        for (int k = 1; k <= N; ++k) {
            sines[N + k] *= factors[k];
            sines[N - k] *= factors[k];
            cosines[N + k] *= factors[k];
            cosines[N - k] *= factors[k];
        }
    }

    double sine(int m) const { return sines[N + m]; }
    double cosine(int m) const { return cosines[N + m]; }
};

struct SeriesArgument {
    double sine = 0.0;
    double cosine = 1.0;

    // Adds m·X, |m| ≤ N, to the argument.
    template <int N>
    void add(int m, const SignedMultiples<N>& x) {
        const double u = x.sine(m);
        const double v = x.cosine(m);
        const double s = sine * v + cosine * u;
        cosine = cosine * v - sine * u;
        sine = s;
    }
};

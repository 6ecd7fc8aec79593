// The sine and cosine of one term's argument m₁X₁ + m₂X₂ + … of a periodic
// series, built from tables of sin kX and cos kX (multipleAngleSinCos) by the
// addition theorems, so a series costs no trigonometric call per term.
#pragma once

struct SeriesArgument {
    double sine = 0.0;
    double cosine = 1.0;
    bool started = false;

    // Adds m·X, with sines[k] = sin kX and cosines[k] = cos kX for k up to |m|.
    // A zero multiple adds nothing. factor scales this multiple's sine and
    // cosine, and so the term: the Moon's eccentricity factor E or E².
    void add(int m, const double* sines, const double* cosines, double factor = 1.0) {
        if (m == 0) {
            return;
        }
        const int k = m < 0 ? -m : m;
        double u = m < 0 ? -sines[k] : sines[k];
        double v = cosines[k];
        if (factor != 1.0) {
            u *= factor;
            v *= factor;
        }
        if (!started) {
            sine = u;
            cosine = v;
            started = true;
            return;
        }
        const double s = sine * v + cosine * u;
        cosine = cosine * v - sine * u;
        sine = s;
    }
};

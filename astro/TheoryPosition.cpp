#include "astro/TheoryPosition.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "astro/Constants.h"
#include "astro/Numeric.h"
#include "astro/Pluto.h"

namespace {

// The cosine used for the series. The terms of a series are taken in chunks
// from the store's columns, A cos(B + C tau) of a whole chunk goes into a
// buffer in a loop the compiler turns into vector code (libm's cos is a call
// per element and cannot be), and the buffer is then summed in file order,
// so the order of summation is that of the plain loop. Range
// reduction by n pi/2 with pi/2 split in three (the first two parts have 27
// significant bits, so n P1 and n P2 are exact for |n| < 2^26), then the
// fdlibm kernel polynomials on |r| <= pi/4, grouped in pairs (Estrin) so the
// chain of dependent operations is short. The error stays within 1.2e-16
// (2 ulp), which keeps a full series within 1e-12 rad of the one summed with
// std::cos.
constexpr double TWO_OVER_PI = 0.6366197723675814;
constexpr double PIO2_1 = 1.570796325802803;        // 105414357 / 2^26
constexpr double PIO2_2 = 9.920935739593517e-10;    // 17871969 / 2^54
constexpr double PIO2_3 = 5.721188726109832e-18;
constexpr double ROUNDING_SHIFT = 6755399441055744.0;   // 1.5 x 2^52

constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;

// cos x for |x| < 2^26; `outside` gets a non-zero bit for any other x (also
// infinities and NaN), whose value must then come from std::cos. Everything
// after the reduction is integer bit work: floating comparisons would keep
// the compiler from vectorising the loop (they may trap), and SSE2 and AVX2
// have no conversion from double to a 64-bit integer.
inline double kernelCosine(double x, std::uint64_t& outside) {
    // Adding 1.5 x 2^52 rounds x 2/pi to the integer n held in the low bits.
    const double shifted = x * TWO_OVER_PI + ROUNDING_SHIFT;
    const double n = shifted - ROUNDING_SHIFT;
    const std::uint64_t quadrant = std::bit_cast<std::uint64_t>(shifted);
    const double r = ((x - n * PIO2_1) - n * PIO2_2) - n * PIO2_3;
    const double z = r * r;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double sinPoly = (S1 + z * S2) + z2 * (S3 + z * S4) + z4 * (S5 + z * S6);
    const double cosPoly = (C1 + z * C2) + z2 * (C3 + z * C4) + z4 * (C5 + z * C6);
    const double sinR = r + z * r * sinPoly;
    const double cosR = 1.0 - (0.5 * z - z * (z * cosPoly));
    // cos(r + n pi/2) is cos r, -sin r, -cos r, sin r for n mod 4 = 0..3.
    const std::uint64_t odd = 0 - (quadrant & 1);
    const std::uint64_t sign = ((quadrant + 1) & 2) << 62;
    const std::uint64_t value =
        ((std::bit_cast<std::uint64_t>(sinR) & odd) | (std::bit_cast<std::uint64_t>(cosR) & ~odd)) ^ sign;
    // Biased exponent of x at 1049 or more: |x| >= 2^26.
    const std::uint64_t exponent = (std::bit_cast<std::uint64_t>(x) << 1) >> 53;
    outside |= (exponent + (2048 - 1049)) >> 11;
    return std::bit_cast<double>(value);
}

constexpr int CHUNK_TERMS = 256;

// values[i] = A cos(B + C tau) for n <= CHUNK_TERMS terms given as columns.
// Not under ThreadSanitizer: the clone's resolver runs while the program is
// being loaded, before the sanitizer's runtime is ready for it.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
// AVX2 only (no FMA): the same IEEE operations as the baseline, four at a time.
__attribute__((target_clones("avx2", "default")))
#endif
#endif
void termValues(const double* __restrict amplitude, const double* __restrict phase,
                const double* __restrict frequency, int n, double tau, double* __restrict values) {
    std::uint64_t outside = 0;
    for (int i = 0; i < n; ++i) values[i] = amplitude[i] * kernelCosine(phase[i] + frequency[i] * tau, outside);
    // Only far from J2000.0 (tens of thousands of years) or with a corrupt
    // term: redo the whole chunk the plain way.
    if (outside != 0) {
        for (int i = 0; i < n; ++i) values[i] = amplitude[i] * std::cos(phase[i] + frequency[i] * tau);
    }
}

// The terms of one series: n of the columns from `first` on.
struct SeriesTerms {
    const TheoryColumns& columns;
    int first;
    int n;
};

double fastSeries(const SeriesTerms& s, double tau) {
    double values[CHUNK_TERMS];
    double sum = 0.0;
    for (int start = 0; start < s.n; start += CHUNK_TERMS) {
        const int count = s.n - start < CHUNK_TERMS ? s.n - start : CHUNK_TERMS;
        const int at = s.first + start;
        termValues(s.columns.amplitude + at, s.columns.phase + at, s.columns.frequency + at, count, tau, values);
        for (int i = 0; i < count; ++i) sum = sum + values[i];
    }
    return sum;
}

double referenceSeries(const SeriesTerms& s, double tau) {
    const double* amplitude = s.columns.amplitude + s.first;
    const double* phase = s.columns.phase + s.first;
    const double* frequency = s.columns.frequency + s.first;
    double sum = 0.0;
    for (int i = 0; i < s.n; ++i) sum = sum + amplitude[i] * std::cos(phase[i] + frequency[i] * tau);
    return sum;
}

template <double (*series)(const SeriesTerms&, double)>
void evaluateRecord(const TheoryRecord& record, double T, SphericalCoord& out) {
    const TheoryColumns columns = record.columns();
    const TheoryIndexRecord& entry = record.entry();
    const double tau = T / 10.0;
    double coordinate[THEORY_COORDINATES];
    int first = 0;
    for (int c = 0; c < THEORY_COORDINATES; ++c) {
        double value = 0.0;
        double power = 1.0;
        for (int p = 0; p < THEORY_POWERS; ++p) {
            const int n = entry.cells[THEORY_POWERS * c + p].termCount;
            const double sum = series(SeriesTerms{columns, first, n}, tau);
            first += n;
            value = value + sum * power;
            power = power * tau;
        }
        coordinate[c] = value;
    }

    const double L = normalizeAngle(coordinate[0]);
    const double B = coordinate[1];
    const double shifted = L - (1.397 * T + 0.00031 * T * T) * DEGREE_TO_RAD;
    const double cosShifted = std::cos(shifted);
    const double sinShifted = std::sin(shifted);
    const double dL = (-0.09033 + 0.03916 * (cosShifted + sinShifted) * std::tan(B)) * ARCSECOND_TO_RAD;
    const double dB = 0.03916 * (cosShifted - sinShifted) * ARCSECOND_TO_RAD;
    out.longitude = L + dL;
    out.latitude = B + dB;
    out.radius = coordinate[2];
}

}  // namespace

void theoryPosition(const TheoryRecord& record, double T, SphericalCoord& out) {
    evaluateRecord<fastSeries>(record, T, out);
}

void theoryPositionReference(const TheoryRecord& record, double T, SphericalCoord& out) {
    evaluateRecord<referenceSeries>(record, T, out);
}

void theoryPosition(const PlanetTheory& theory, int record, double T, SphericalCoord& out) {
    const TheoryRecord* held = theory.record(record);
    if (held == nullptr) {
        out = {0.0, 0.0, 0.0};
        return;
    }
    theoryPosition(*held, T, out);
}

void heliocentricPlanet(const PlanetTheory& theory, int body, double T, SphericalCoord& out) {
    if (body == Pluto) {
        plutoPosition(T, out);
        return;
    }
    theoryPosition(theory, body, T, out);
}

void geocentricSun(const PlanetTheory& theory, double T, int record, SphericalCoord& out) {
    theoryPosition(theory, record, T, out);
    if (!theory.holds(record)) return;   // zeros, like the record itself
    out.longitude = normalizeAngle(out.longitude + PI);
    out.latitude = -out.latitude;
}

#include "astro/MoonPosition.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/LunarArguments.h"
#include "astro/Numeric.h"
#include "astro/SeriesArgument.h"

namespace {

// Multipliers of D, M, M′, F; the coefficient of the sine of the argument in
// longitude (0.000001°) and of its cosine in distance (0.001 km).
struct MoonLongitudeTerm {
    std::int8_t d, m, mp, f;
    std::int32_t longitude;
    std::int32_t distance;
};

// Multipliers of D, M, M′, F and the coefficient of the sine of the argument
// in latitude (0.000001°).
struct MoonLatitudeTerm {
    std::int8_t d, m, mp, f;
    std::int32_t latitude;
};

constexpr MoonLongitudeTerm MOON_LONGITUDE_TERMS[] = {
    // D   M  M′   F        Σl         Σr
    { 0,  0,  1,  0,  6288774, -20905355},
    { 2,  0, -1,  0,  1274027,  -3699111},
    { 2,  0,  0,  0,   658314,  -2955968},
    { 0,  0,  2,  0,   213618,   -569925},
    { 0,  1,  0,  0,  -185116,     48888},
    { 0,  0,  0,  2,  -114332,     -3149},
    { 2,  0, -2,  0,    58793,    246158},
    { 2, -1, -1,  0,    57066,   -152138},
    { 2,  0,  1,  0,    53322,   -170733},
    { 2, -1,  0,  0,    45758,   -204586},
    { 0,  1, -1,  0,   -40923,   -129620},
    { 1,  0,  0,  0,   -34720,    108743},
    { 0,  1,  1,  0,   -30383,    104755},
    { 2,  0,  0, -2,    15327,     10321},
    { 0,  0,  1,  2,   -12528,         0},
    { 0,  0,  1, -2,    10980,     79661},
    { 4,  0, -1,  0,    10675,    -34782},
    { 0,  0,  3,  0,    10034,    -23210},
    { 4,  0, -2,  0,     8548,    -21636},
    { 2,  1, -1,  0,    -7888,     24208},
    { 2,  1,  0,  0,    -6766,     30824},
    { 1,  0, -1,  0,    -5163,     -8379},
    { 1,  1,  0,  0,     4987,    -16675},
    { 2, -1,  1,  0,     4036,    -12831},
    { 2,  0,  2,  0,     3994,    -10445},
    { 4,  0,  0,  0,     3861,    -11650},
    { 2,  0, -3,  0,     3665,     14403},
    { 0,  1, -2,  0,    -2689,     -7003},
    { 2,  0, -1,  2,    -2602,         0},
    { 2, -1, -2,  0,     2390,     10056},
    { 1,  0,  1,  0,    -2348,      6322},
    { 2, -2,  0,  0,     2236,     -9884},
    { 0,  1,  2,  0,    -2120,      5751},
    { 0,  2,  0,  0,    -2069,         0},
    { 2, -2, -1,  0,     2048,     -4950},
    { 2,  0,  1, -2,    -1773,      4130},
    { 2,  0,  0,  2,    -1595,         0},
    { 4, -1, -1,  0,     1215,     -3958},
    { 0,  0,  2,  2,    -1110,         0},
    { 3,  0, -1,  0,     -892,      3258},
    { 2,  1,  1,  0,     -810,      2616},
    { 4, -1, -2,  0,      759,     -1897},
    { 0,  2, -1,  0,     -713,     -2117},
    { 2,  2, -1,  0,     -700,      2354},
    { 2,  1, -2,  0,      691,         0},
    { 2, -1,  0, -2,      596,         0},
    { 4,  0,  1,  0,      549,     -1423},
    { 0,  0,  4,  0,      537,     -1117},
    { 4, -1,  0,  0,      520,     -1571},
    { 1,  0, -2,  0,     -487,     -1739},
    { 2,  1,  0, -2,     -399,         0},
    { 0,  0,  2, -2,     -381,     -4421},
    { 1,  1,  1,  0,      351,         0},
    { 3,  0, -2,  0,     -340,         0},
    { 4,  0, -3,  0,      330,         0},
    { 2, -1,  2,  0,      327,         0},
    { 0,  2,  1,  0,     -323,      1165},
    { 1,  1, -1,  0,      299,         0},
    { 2,  0,  3,  0,      294,         0},
    { 2,  0, -1, -2,        0,      8752},
};

constexpr MoonLatitudeTerm MOON_LATITUDE_TERMS[] = {
    // D   M  M′   F        Σb
    { 0,  0,  0,  1,  5128122},
    { 0,  0,  1,  1,   280602},
    { 0,  0,  1, -1,   277693},
    { 2,  0,  0, -1,   173237},
    { 2,  0, -1,  1,    55413},
    { 2,  0, -1, -1,    46271},
    { 2,  0,  0,  1,    32573},
    { 0,  0,  2,  1,    17198},
    { 2,  0,  1, -1,     9266},
    { 0,  0,  2, -1,     8822},
    { 2, -1,  0, -1,     8216},
    { 2,  0, -2, -1,     4324},
    { 2,  0,  1,  1,     4200},
    { 2,  1,  0, -1,    -3359},
    { 2, -1, -1,  1,     2463},
    { 2, -1,  0,  1,     2211},
    { 2, -1, -1, -1,     2065},
    { 0,  1, -1, -1,    -1870},
    { 4,  0, -1, -1,     1828},
    { 0,  1,  0,  1,    -1794},
    { 0,  0,  0,  3,    -1749},
    { 0,  1, -1,  1,    -1565},
    { 1,  0,  0,  1,    -1491},
    { 0,  1,  1,  1,    -1475},
    { 0,  1,  1, -1,    -1410},
    { 0,  1,  0, -1,    -1344},
    { 1,  0,  0, -1,    -1335},
    { 0,  0,  3,  1,     1107},
    { 4,  0,  0, -1,     1021},
    { 4,  0, -1,  1,      833},
    { 0,  0,  1, -3,      777},
    { 4,  0, -2,  1,      671},
    { 2,  0,  0, -3,      607},
    { 2,  0,  2, -1,      596},
    { 2, -1,  1, -1,      491},
    { 2,  0, -2,  1,     -451},
    { 0,  0,  3, -1,      439},
    { 2,  0,  2,  1,      422},
    { 2,  0, -3, -1,      421},
    { 2,  1, -1,  1,     -366},
    { 2,  1,  0,  1,     -351},
    { 4,  0,  0,  1,      331},
    { 2, -1,  1,  1,      315},
    { 2, -2,  0, -1,      302},
    { 0,  0,  1,  3,     -283},
    { 2,  1,  1, -1,     -229},
    { 1,  1,  0, -1,      223},
    { 1,  1,  0,  1,      223},
    { 0,  1, -2, -1,     -220},
    { 2,  1, -1, -1,     -220},
    { 1,  0,  1,  1,     -185},
    { 2, -1, -2, -1,      181},
    { 0,  1,  2,  1,     -177},
    { 4,  0, -2, -1,      176},
    { 4, -1, -1, -1,      166},
    { 1,  0,  1, -1,     -164},
    { 4,  0,  1, -1,      132},
    { 1,  0, -1, -1,     -119},
    { 4, -1,  0, -1,      115},
    { 2, -2,  0,  1,      107},
};

// Degrees, powers of T lowest first.
constexpr double MEAN_LONGITUDE[] = {218.3164591, 481267.88134236, -0.0013268, 1.855835e-06, -1.53388e-08};

constexpr double MEAN_DISTANCE_KM = 385000.56;
constexpr double MICRODEGREE_TO_RAD = 1.7453292519943295e-08;

constexpr std::int16_t MAX_D = 4;
constexpr std::int16_t MAX_M = 2;
constexpr std::int16_t MAX_MP = 4;
constexpr std::int16_t MAX_F = 3;

template <typename Term, std::size_t N>
constexpr bool multiplesFitTables(const Term (&terms)[N]) {
    for (const Term& t : terms) {
        if (!SignedMultiples<MAX_D>::holds(t.d) || !SignedMultiples<MAX_M>::holds(t.m) ||
            !SignedMultiples<MAX_MP>::holds(t.mp) || !SignedMultiples<MAX_F>::holds(t.f)) {
            return false;
        }
    }
    return true;
}
static_assert(std::size(MOON_LONGITUDE_TERMS) == 60 && multiplesFitTables(MOON_LONGITUDE_TERMS));
static_assert(std::size(MOON_LATITUDE_TERMS) == 60 && multiplesFitTables(MOON_LATITUDE_TERMS));

// The term's argument m₁D + m₂M + m₃M′ + m₄F; the multiples of M carry the
// eccentricity factors already.
template <typename Term>
SeriesArgument termArgument(const Term& t, const SignedMultiples<MAX_D>& d, const SignedMultiples<MAX_M>& m,
                            const SignedMultiples<MAX_MP>& mp, const SignedMultiples<MAX_F>& f) {
    SeriesArgument a;
    a.add(t.d, d);
    a.add(t.m, m);
    a.add(t.mp, mp);
    a.add(t.f, f);
    return a;
}

}  // namespace

void moonPosition(double T, SphericalCoord& out) {
    const double Lp = normalizeAngle(evalPolynomial(MEAN_LONGITUDE, 4, T) * DEGREE_TO_RAD);
    double D, M, Mp, F, E;
    lunarArguments(T, D, M, Mp, F, E);
    const double A1 = (119.75 + 131.849 * T) * DEGREE_TO_RAD;
    const double A2 = (53.09 + 479264.29 * T) * DEGREE_TO_RAD;
    const double A3 = (313.45 + 481266.484 * T) * DEGREE_TO_RAD;

    const SignedMultiples<MAX_D> multD(D);
    SignedMultiples<MAX_M> multM(M);
    const SignedMultiples<MAX_MP> multMp(Mp);
    const SignedMultiples<MAX_F> multF(F);
    const double eccentricity[MAX_M + 1] = {1.0, E, E * E};
    multM.scale(eccentricity);

    double sumL = 0.0;
    double sumB = 0.0;
    double sumR = 0.0;
    for (const MoonLongitudeTerm& t : MOON_LONGITUDE_TERMS) {
        const SeriesArgument a = termArgument(t, multD, multM, multMp, multF);
        sumL += t.longitude * a.sine;
        sumR += t.distance * a.cosine;
    }
    for (const MoonLatitudeTerm& t : MOON_LATITUDE_TERMS) {
        sumB += t.latitude * termArgument(t, multD, multM, multMp, multF).sine;
    }

    const double sinA1 = sine(A1);
    sumL += 3958.0 * sinA1 + 1962.0 * sine(Lp - F) + 318.0 * sine(A2);
    sumB += -2235.0 * sine(Lp) + 382.0 * sine(A3) + 350.0 * sinA1 * multF.cosine(1) +
            127.0 * sine(Lp - Mp) - 115.0 * sine(Lp + Mp);

    double lambda = Lp + sumL * MICRODEGREE_TO_RAD;
    while (lambda < 0.0) {
        lambda += TWO_PI;
    }
    out.longitude = lambda;
    out.latitude = sumB * 0.000001 * DEGREE_TO_RAD;
    out.radius = MEAN_DISTANCE_KM + sumR * 0.001;
}

#include "observer/ObserverFrame.h"

#include <cmath>

#include "observer/TimeScale.h"

namespace {

constexpr double POLE_STEP = 1.0;   // days between the poles
constexpr double EARTH_STEP = 4.0;  // days between the Earth ephemerides
constexpr double METRES_PER_AU = ERFA_DAU;
constexpr double SECONDS_PER_DAY = 86400.0;

// Four-point Lagrange interpolation at u (0..1 between the middle two).
double lagrange(double a, double b, double c, double d, double u) {
    const double um = u + 1, u1 = u - 1, u2 = u - 2;
    return -a * u * u1 * u2 / 6 + b * um * u1 * u2 / 2 - c * um * u * u2 / 2 + d * um * u * u1 / 6;
}

// Cubic Hermite interpolation of a position and its velocity between two
// nodes h days apart, at u (0..1).
void hermite(const double p0[3], const double v0[3], const double p1[3], const double v1[3], double h, double u,
             double position[3], double velocity[3]) {
    const double u2 = u * u, u3 = u2 * u;
    const double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    const double d00 = (6 * u2 - 6 * u) / h, d10 = 3 * u2 - 4 * u + 1, d01 = (-6 * u2 + 6 * u) / h,
                 d11 = 3 * u2 - 2 * u;
    for (int i = 0; i < 3; ++i) {
        position[i] = h00 * p0[i] + h10 * h * v0[i] + h01 * p1[i] + h11 * h * v1[i];
        velocity[i] = d00 * p0[i] + d10 * v0[i] + d01 * p1[i] + d11 * v1[i];
    }
}

}  // namespace

ObserverFrame::ObserverFrame(const Site& site, const Atmosphere& atmosphere, double firstUt, double lastUt)
    : site_(site), atmosphere_(atmosphere) {
    if (atmosphere.pressure > 0)
        eraRefco(atmosphere.pressure, atmosphere.temperature, atmosphere.humidity, atmosphere.wavelength, &refa_,
                 &refb_);
    const double firstTt = ttFromUt(firstUt), lastTt = ttFromUt(lastUt);
    firstTt_ = std::floor(firstTt) - POLE_STEP;
    const int poles = static_cast<int>(std::ceil((lastTt - firstTt_) / POLE_STEP)) + 3;
    poles_.resize(static_cast<std::size_t>(poles));
    for (int k = 0; k < poles; ++k) {
        PoleNode& node = poles_[static_cast<std::size_t>(k)];
        eraXys00b(firstTt_ + k * POLE_STEP, 0.0, &node.x, &node.y, &node.s);
    }
    // On a grid of its own, not the span's: an instant gets the same Earth
    // whatever span it is asked within.
    firstEarthTt_ = EARTH_STEP * std::floor(std::floor(firstTt) / EARTH_STEP);
    const int earths = static_cast<int>(std::ceil((lastTt - firstEarthTt_) / EARTH_STEP)) + 2;
    earth_.resize(static_cast<std::size_t>(earths));
    for (int k = 0; k < earths; ++k) {
        EarthNode& node = earth_[static_cast<std::size_t>(k)];
        eraEpv00(firstEarthTt_ + k * EARTH_STEP, 0.0, node.heliocentric, node.barycentric);
    }
}

ObserverInstant ObserverFrame::at(double ut) const {
    const double tt = ttFromUt(ut);
    const double poleAt = (tt - firstTt_) / POLE_STEP;
    const double earthAt = (tt - firstEarthTt_) / EARTH_STEP;
    const long pole = static_cast<long>(std::floor(poleAt));
    const long earth = static_cast<long>(std::floor(earthAt));
    if (!(pole >= 1 && pole + 2 < static_cast<long>(poles_.size()) && earth >= 0 &&
          earth + 1 < static_cast<long>(earth_.size()))) {
        PoleNode exact{};
        eraXys00b(tt, 0.0, &exact.x, &exact.y, &exact.s);
        double heliocentric[2][3], barycentric[2][3];
        eraEpv00(tt, 0.0, heliocentric, barycentric);
        return instant(ut, tt, barycentric, heliocentric[0], exact);
    }
    const double u = poleAt - static_cast<double>(pole);
    const PoleNode* p = &poles_[static_cast<std::size_t>(pole - 1)];
    const PoleNode interpolated{lagrange(p[0].x, p[1].x, p[2].x, p[3].x, u),
                                lagrange(p[0].y, p[1].y, p[2].y, p[3].y, u),
                                lagrange(p[0].s, p[1].s, p[2].s, p[3].s, u)};
    const EarthNode& e0 = earth_[static_cast<std::size_t>(earth)];
    const EarthNode& e1 = earth_[static_cast<std::size_t>(earth + 1)];
    const double v = earthAt - static_cast<double>(earth);
    double barycentric[2][3], heliocentric[2][3];
    hermite(e0.barycentric[0], e0.barycentric[1], e1.barycentric[0], e1.barycentric[1], EARTH_STEP, v,
            barycentric[0], barycentric[1]);
    hermite(e0.heliocentric[0], e0.heliocentric[1], e1.heliocentric[0], e1.heliocentric[1], EARTH_STEP, v,
            heliocentric[0], heliocentric[1]);
    return instant(ut, tt, barycentric, heliocentric[0], interpolated);
}

ObserverInstant ObserverFrame::instant(double ut, double tt, const double barycentric[2][3],
                                       const double heliocentric[3], const PoleNode& pole) const {
    ObserverInstant frame{};
    frame.ut = ut;
    frame.tt = tt;
    const double theta = eraEra00(ut, 0.0);
    const double sp = eraSp00(tt, 0.0);
    double ebpv[2][3], ehp[3];
    for (int i = 0; i < 3; ++i) {
        ebpv[0][i] = barycentric[0][i];
        ebpv[1][i] = barycentric[1][i];
        ehp[i] = heliocentric[i];
    }
    eraApco(tt, 0.0, ebpv, ehp, pole.x, pole.y, pole.s, theta, site_.longitude, site_.latitude, site_.height, 0.0,
            0.0, sp, refa_, refb_, &frame.astrom);
    // The observer's geocentric place as eraApco finds it: the site on the
    // rotating Earth, turned from the intermediate frame to the GCRS.
    double terrestrial[2][3], toIntermediate[3][3], celestial[2][3];
    eraPvtob(site_.longitude, site_.latitude, site_.height, 0.0, 0.0, sp, theta, terrestrial);
    eraC2ixys(pole.x, pole.y, pole.s, toIntermediate);
    eraTrxpv(toIntermediate, terrestrial, celestial);
    frame.position = {celestial[0][0] / METRES_PER_AU, celestial[0][1] / METRES_PER_AU,
                      celestial[0][2] / METRES_PER_AU};
    const double perDay = SECONDS_PER_DAY / METRES_PER_AU;
    frame.velocity = {celestial[1][0] * perDay, celestial[1][1] * perDay, celestial[1][2] * perDay};
    return frame;
}

HorizontalPlace observedPlace(const ObserverInstant& frame, double ra, double dec, bool refracted) {
    // ERFA takes the parameters by a pointer it only reads.
    eraASTROM astrom = frame.astrom;
    if (!refracted) astrom.refa = astrom.refb = 0.0;
    double ri = 0, di = 0;
    eraAtciq(ra, dec, 0.0, 0.0, 0.0, 0.0, &astrom, &ri, &di);
    double azimuth = 0, zenithDistance = 0, hourAngle = 0, observedDec = 0, observedRa = 0;
    eraAtioq(ri, di, &astrom, &azimuth, &zenithDistance, &hourAngle, &observedDec, &observedRa);
    return {azimuth, ERFA_DPI / 2 - zenithDistance, eraAnpm(hourAngle)};
}

double angularSeparation(double ra1, double dec1, double ra2, double dec2) { return eraSeps(ra1, dec1, ra2, dec2); }

namespace {

RectCoord rotated(const double m[3][3], const RectCoord& v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

}  // namespace

RectCoord eclipticOfDate(const RectCoord& gcrs, double tt) {
    double m[3][3];
    eraEcm06(tt, 0.0, m);
    return rotated(m, gcrs);
}

RectCoord eclipticOfJ2000(const RectCoord& gcrs) {
    static const auto matrix = [] {
        struct Matrix {
            double m[3][3];
        } j2000{};
        eraEcm06(ERFA_DJ00, 0.0, j2000.m);
        return j2000;
    }();
    return rotated(matrix.m, gcrs);
}

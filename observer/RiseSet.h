// When a body crosses an altitude: rise and set, and the twilights as the
// Sun's crossings of −6°, −12° and −18°. The layer knows no body: it is
// given a function of time and finds where it changes sign.
//
// The usual standard altitudes, for the geometric (unrefracted) altitude of
// the centre of the body as the observer sees it (topocentric, so the
// Moon's parallax is in its place already): −0°34′ (the refraction at the
// horizon) less the apparent semi-diameter, which for the Sun is
// 959.63″ / its distance in AU and for the Moon asin(1737.4 km / its
// distance); 0 for the planets and the small bodies.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

inline constexpr double HORIZON_REFRACTION = -0.009890199094634533;  // −34′, radians
inline constexpr double SUN_RADIUS_ARCSEC_AT_1AU = 959.63;
inline constexpr double MOON_RADIUS_KM = 1737.4;
inline constexpr double CIVIL_TWILIGHT = -0.10471975511965977;        // −6°
inline constexpr double NAUTICAL_TWILIGHT = -0.20943951023931953;     // −12°
inline constexpr double ASTRONOMICAL_TWILIGHT = -0.3141592653589793;  // −18°

// A sign change of f: its time (UT Julian Date) and whether f rose through 0.
struct Crossing {
    double ut;
    bool rising;
};

// How f went over the window when it has no crossing.
enum class DayCourse {
    Crosses,      // at least one crossing
    AlwaysAbove,  // f > 0 throughout (circumpolar; for the Sun polar day)
    AlwaysBelow,  // f <= 0 throughout (does not rise; for the Sun polar night)
};

// The crossings of f, in time order. values[i] is f at first + i * step
// (days), the caller's samples; f(t) gives it at any other instant for the
// refinement, which brackets each crossing to under a tenth of a second. A
// pair of crossings within one step is not seen: the step is the caller's
// choice (ten minutes of time see every rise and set but a body grazing the
// horizon for less than that).
template <typename F>
std::vector<Crossing> findCrossings(const std::vector<double>& values, double first, double step, F&& f) {
    std::vector<Crossing> crossings;
    constexpr double RESOLUTION = 0.05 / 86400.0;
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        double a = first + static_cast<double>(i) * step, b = a + step;
        double fa = values[i], fb = values[i + 1];
        const bool rising = fa <= 0 && fb > 0;
        if (!rising && !(fa > 0 && fb <= 0)) continue;
        // Regula falsi with the Illinois step, kept bracketed.
        int side = 0;
        while (b - a > RESOLUTION) {
            double t = (fb - fa) != 0 ? b - fb * (b - a) / (fb - fa) : (a + b) / 2;
            if (!(t > a && t < b)) t = (a + b) / 2;
            const double ft = f(t);
            if ((ft > 0) == (fb > 0)) {
                b = t;
                fb = ft;
                if (side == -1) fa /= 2;
                side = -1;
            } else {
                a = t;
                fa = ft;
                if (side == 1) fb /= 2;
                side = 1;
            }
            if (ft == 0) break;
        }
        crossings.push_back({(a + b) / 2, rising});
    }
    return crossings;
}

// The course of f over the samples when findCrossings found none.
inline DayCourse courseOf(const std::vector<double>& values, const std::vector<Crossing>& crossings) {
    if (!crossings.empty()) return DayCourse::Crosses;
    return !values.empty() && values.front() > 0 ? DayCourse::AlwaysAbove : DayCourse::AlwaysBelow;
}

// The first rising and the first setting crossing of a window.
struct RiseAndSet {
    std::optional<double> rise;
    std::optional<double> set;
    DayCourse course = DayCourse::AlwaysBelow;
};

inline RiseAndSet riseAndSet(const std::vector<double>& values, const std::vector<Crossing>& crossings) {
    RiseAndSet result;
    result.course = courseOf(values, crossings);
    for (const Crossing& c : crossings) {
        if (c.rising && !result.rise) result.rise = c.ut;
        if (!c.rising && !result.set) result.set = c.ut;
    }
    return result;
}

// The upper transit among hour angles sampled like findCrossings' values
// (radians, −π..π, west positive): where the hour angle passes 0 going
// west, not where it wraps from +π to −π. f(t) gives the hour angle.
template <typename F>
std::optional<double> findTransit(const std::vector<double>& hourAngles, double first, double step, F&& f) {
    for (std::size_t i = 0; i + 1 < hourAngles.size(); ++i) {
        const double a = hourAngles[i], b = hourAngles[i + 1];
        if (!(a <= 0 && b > 0 && b - a < 3.14159)) continue;
        const std::vector<double> pair{a, b};
        const std::vector<Crossing> found =
            findCrossings(pair, first + static_cast<double>(i) * step, step, f);
        if (!found.empty()) return found.front().ut;
    }
    return std::nullopt;
}

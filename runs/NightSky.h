// The night at a site, computed once and shared by every body looked at:
// the site's local mean solar day from noon to noon, the Sun's rise and set
// and the twilights in it, the dark window, and at any instant of it the
// site's frame (observer/ObserverFrame), the Sun and the Moon as the
// observer sees them.
//
// Times are UT Julian Dates (UTC; observer/TimeScale.h); T is TT in Julian
// centuries from J2000.0. Vectors are in the FK5 equator and equinox of
// J2000.0 (the GCRS to 0.03″), in AU. The Sun's vector is the geometric one
// of the theory's record 0 that the minor planet and comet runs take, less
// the observer's geocentric place, so a minor body computed with it is seen
// from the site; the Moon's is its astrometric geocentric place less the
// observer's place.
#pragma once

#include <span>
#include <vector>

#include "astro/AstroTypes.h"
#include "astro/PlanetTheory.h"
#include "observer/ObserverFrame.h"
#include "runs/ObserverEvents.h"
#include "runs/SkyPlaces.h"

// Which darkness the dark window is.
enum class Darkness {
    Astronomical,  // the Sun below -18°
    Nautical,      // no astronomical darkness; the Sun below -12°
    AllNight,      // the Sun below -18° the whole day (polar night)
    None,          // the Sun above -12° the whole day: no dark window
};

struct NightMoment {
    ObserverInstant frame;  // ut, tt, the site's frame, the observer's place
    double T = 0;
    RectCoord sun{};   // the Sun seen from the observer
    RectCoord moon{};  // the Moon seen from the observer
    double moonIlluminated = 0;  // 0..1
};

// A body's astrometric place seen from the site (J2000.0, radians) and its
// magnitude as the runs give it (planets to 0.1).
struct Sighting {
    double rightAscension;
    double declination;
    double magnitude;
};

class NightSky {
public:
    // The night that begins on the evening of year-month-day at the site.
    // theory holds records 0 and 3 (and those of any planet asked about).
    NightSky(const PlanetTheory& theory, const Site& site, const Atmosphere& atmosphere, int year, int month, int day);

    // The local mean solar day from noon: windowStart to windowStart + 1.
    double windowStart() const { return windowStart_; }
    double windowEnd() const { return windowStart_ + 1.0; }

    // The Sun's and the Moon's rise and set (bodies[0] and [1]), the three
    // twilights of the window and the Moon's phase at its end.
    const DayEvents& events() const { return events_; }

    Darkness darkness() const { return darkness_; }
    // The dark window; both the window's middle when there is none.
    double darkStart() const { return darkStart_; }
    double darkEnd() const { return darkEnd_; }
    bool hasDarkWindow() const { return darkness_ != Darkness::None; }

    // The moments at the dark window's start, middle and end.
    const NightMoment& duskMoment() const { return dusk_; }
    const NightMoment& middleMoment() const { return middle_; }
    const NightMoment& dawnMoment() const { return dawn_; }

    // Any instant of the window, or of the 18 hours on either side: the
    // site's frame at ut,
    // the Sun and the Moon interpolated between hourly exact places (the
    // four-point Lagrange formula: under 1e-9 AU for the Sun, 0.01″ for the
    // Moon).
    NightMoment at(double ut) const;

    // The least and the greatest distance of the Sun from the observer over
    // the window, AU.
    double nearestSun() const { return nearestSun_; }
    double farthestSun() const { return farthestSun_; }

    const PlanetTheory& theory() const { return theory_; }
    const ObserverFrame& frame() const { return frame_; }

private:
    const PlanetTheory& theory_;
    ObserverFrame frame_;
    double windowStart_ = 0;
    DayEvents events_;
    Darkness darkness_ = Darkness::None;
    double darkStart_ = 0, darkEnd_ = 0;
    double firstNode_ = 0;
    std::vector<RectCoord> sunNodes_, moonNodes_;
    std::vector<double> litNodes_;
    NightMoment dusk_, middle_, dawn_;
    double nearestSun_ = 0, farthestSun_ = 0;
};

// The body seen from the site at a moment: a minor planet or comet by the
// runs' own computation with the moment's Sun, a planet by its sky places.
Sighting sightingAt(const NightSky& sky, const SkyBody& body, const NightMoment& moment);

// The places of body seen from the site at each instant (UT), exactly, by
// the runs' computation of each date (runs/SkyPlaces), for tracks days long.
std::vector<SkyPlace> exactPlaces(const NightSky& sky, const SkyBody& body, std::span<const double> ut);

// The angle between a vector and a direction (radians), 0..π.
double angleFrom(const RectCoord& vector, double rightAscension, double declination);

// The places of the program's bodies at any instants, computed exactly as
// the runs compute their rows (the same functions, the same order), seen
// from the geocentre or from an observer's site, with what an observer's
// table adds to a row: the distances, the phase angle and the lit fraction.
//
// Times are TT, as T (Julian centuries from J2000.0). The observer's place
// is taken off the geocentric vector before the light-time step, in the
// frame each body is computed in: the FK5 equator of J2000.0 for minor
// planets and comets, the ecliptic of J2000.0 for Pluto, the mean ecliptic
// and equinox of date for the Sun, the Moon and the other planets.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "astro/AstroTypes.h"
#include "astro/Orbit.h"
#include "astro/PlanetTheory.h"
#include "astro/SeriesForDates.h"

enum class SkyBodyKind { Planet, Moon, MinorPlanet, Comet };

struct SkyBody {
    SkyBodyKind kind = SkyBodyKind::Planet;
    int planet = 0;  // Planet: BodyIndex 0 (the Sun) to 9, never 3
    OrbitElements elements{};
    OrbitFrame frame{};
    std::string name;  // the whole name
};

// The Sun, the Moon or a planet by BodyIndex (the Moon: -1).
SkyBody planetBody(int bodyIndex);
SkyBody moonBody();
// A minor planet or a comet from its elements (J2000.0 ecliptic, radians).
SkyBody minorBody(std::string name, const OrbitElements& elements, bool comet);

// The theory records a body's places need (the Earth's among them).
std::vector<int> theoryRecordsFor(const SkyBody& body);

struct SkyPlace {
    double rightAscension;  // astrometric, J2000.0, radians; topocentric when seen from a site
    double declination;
    double distance;        // from the observer or the geocentre, AU
    double sunDistance;     // from the Sun, AU (0 for the Sun)
    double magnitude;       // as the runs give it (planets to 0.1); the Moon: its lit fraction
    double illuminated;     // fraction of the disk lit, 0..1
    double phaseAngle;      // Sun–body–observer, radians
};

// The dates of a block and what every body of it shares: the Earth of
// date (record 3) and of J2000.0 (record 0) at each T, and the observer's
// place in each frame. observer: the observer's geocentric place (GCRS, AU)
// at each date, or empty for the geocentre.
class SkyBlock {
public:
    SkyBlock(const PlanetTheory& theory, std::span<const double> T, std::span<const RectCoord> observer,
             SeriesPath path = SeriesPath::Best);

    // The places of body at every date of the block.
    void places(const SkyBody& body, std::span<SkyPlace> out) const;
    std::size_t size() const { return T_.size(); }

private:
    void planetPlaces(int body, std::span<SkyPlace> out) const;
    void moonPlaces(std::span<SkyPlace> out) const;
    void minorPlaces(const SkyBody& body, std::span<SkyPlace> out) const;
    const std::vector<SphericalCoord>& earthOfDate() const;
    const std::vector<RectCoord>& sunJ2000() const;

    const PlanetTheory& theory_;
    std::vector<double> T_;
    bool seen_;  // from a site
    SeriesPath path_;
    std::vector<RectCoord> observerGcrs_;
    std::vector<RectCoord> observerOfDate_;   // mean ecliptic and equinox of date, AU
    std::vector<RectCoord> observerJ2000_;    // ecliptic of J2000.0, AU
    // Computed the first time a body needs them; a block belongs to one thread.
    mutable std::vector<SphericalCoord> earthOfDate_;
    mutable std::vector<RectCoord> sunJ2000_;
};

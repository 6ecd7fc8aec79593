// The observer's table: a row per instant for one body, with its astrometric
// place (topocentric with a site) and, with a site, how it stands in the
// sky: apparent altitude and azimuth with refraction, air mass, the Sun's
// and the Moon's altitude, the body's elongation from the Sun and distance
// from the Moon, the Moon's lit fraction, and the body's constellation.
//
// The rows are computed in blocks on threads; the Earth's theory, rotation
// and orientation are shared by every row of a block (runs/SkyPlaces) and
// the site's frame by every block (observer/ObserverFrame).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "astro/PlanetTheory.h"
#include "observer/ObserverFrame.h"
#include "runs/SkyPlaces.h"

struct EphemerisRow {
    double ut = 0;  // Julian Dates of the instant
    double tt = 0;
    SkyPlace place{};
    // With a site (NaN without one). Angles in radians.
    double altitude = 0;       // apparent, refracted
    double azimuth = 0;        // from the north through the east
    double airmass = 0;        // negative below the horizon
    double sunAltitude = 0;    // apparent, refracted
    double moonAltitude = 0;
    // Seen from the observer (or the geocentre).
    double elongation = 0;      // from the Sun
    double moonSeparation = 0;  // from the Moon; NaN for the Moon itself
    double moonIlluminated = 0; // the Moon's lit fraction
    char constellation[4] = "";  // IAU abbreviation, "" when unknown
};

// The constellation a J2000.0 direction (degrees) lies in, written to out
// (3 letters and a zero); empty when unknown.
using ConstellationLookup = std::function<void(double raDegrees, double decDegrees, char out[4])>;

struct EphemerisRequest {
    SkyBody body;
    std::vector<double> ut;  // the instants, UT Julian Dates; tt alike
    std::vector<double> tt;
    const ObserverFrame* site = nullptr;  // null: geocentric rows without the sky columns
    ConstellationLookup constellation;    // may be empty
    int threads = 0;                      // 0: as many as help
    // Called on the computing thread for each block of rows, in any order;
    // what it appends to text is given back in the rows' order.
    std::function<void(std::span<const EphemerisRow>, std::string& text)> format;
};

struct EphemerisTable {
    std::vector<EphemerisRow> rows;
    std::string text;  // the formatted blocks in order
};

// theory holds the records theoryRecordsFor(body) names and 3 and 0 (the
// Sun and the Moon of every row).
EphemerisTable computeEphemeris(const PlanetTheory& theory, const EphemerisRequest& request);

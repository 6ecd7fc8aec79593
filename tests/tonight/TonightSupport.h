// What the tonight tests share: the real theory with every planet, the
// nights PyEphem recorded, catalogue lines by number, and a night's sky.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "astro/Constants.h"
#include "jobs/TheoryFiles.h"
#include "observer/Atmosphere.h"
#include "observer/Site.h"
#include "observer/ObserverSupport.h"
#include "runs/NightSky.h"

enum PyEphemBestAt { AT_TRANSIT, AT_DUSK, AT_DAWN };

struct PyEphemNight {
    int site;
    const char* date;
    const char* catalogue;
    int line;
    double dusk, dawn;  // UT Julian Dates
    PyEphemBestAt where;
    double best;        // UT Julian Date
    double altitude, azimuth;  // degrees, refracted
};

#include "tonight/PyEphemNights.inc"

struct NightSite {
    const char* name;
    double latitude, longitude, height;  // degrees, metres
    Site site() const { return {latitude * DEGREE_TO_RAD, longitude * DEGREE_TO_RAD, height}; }
};

// As record_pyephem_nights.py lists them.
inline constexpr NightSite BERLIN{"berlin", 52.52, 13.405, 34};
inline constexpr NightSite MAUNA_KEA{"mauna-kea", 19.8207, -155.468, 4205};
inline constexpr NightSite RECORDED_NIGHT_SITES[] = {BERLIN, MAUNA_KEA};

// Every record of the real theory (the observer tests' own), loaded once.
inline const PlanetTheory& fullTheory() { return realTheory(); }

inline std::string sampleCatalogue(const std::string& name) {
    return std::string(VELORBIS_SOURCE_DIR) + "/tests/catalogue/data/" + name;
}

// Line `number` (1-based) of a sample catalogue.
inline std::string catalogueLine(const std::string& name, int number) {
    std::ifstream in(sampleCatalogue(name));
    std::string line;
    for (int k = 0; k < number && std::getline(in, line); ++k) {
    }
    return line;
}

inline NightSky nightAt(const NightSite& where, int year, int month, int day) {
    const Site site = where.site();
    return NightSky(fullTheory(), site, standardAtmosphere(site.height), year, month, day);
}

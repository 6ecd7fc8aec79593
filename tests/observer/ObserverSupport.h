// The recorded PyEphem table, the sites it was recorded at, and the real
// theory, for the observer tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "jobs/TheoryFiles.h"
#include "observer/Site.h"
#include "runs/SkyPlaces.h"

enum PyEphemWhat { AT, NONE, ALWAYS_ABOVE, ALWAYS_BELOW };

struct PyEphemPlace {
    int site;
    double ut;
    const char* body;
    double altitude;  // degrees, refracted
    double azimuth;
};

struct PyEphemEvent {
    PyEphemWhat what;
    double ut;
};

struct PyEphemDay {
    int site;
    const char* day;
    const char* body;
    PyEphemEvent rise, transit, set;
};

struct PyEphemDeltaT {
    int year;
    double seconds;
};

#include "observer/PyEphemReference.inc"

struct RecordedSite {
    const char* name;
    double latitude, longitude, height;  // degrees, metres

    Site site() const { return {latitude * DEGREE_TO_RAD, longitude * DEGREE_TO_RAD, height}; }
};

// As record_pyephem.py lists them.
inline constexpr RecordedSite RECORDED_SITES[] = {
    {"berlin", 52.52, 13.405, 34},     {"longyearbyen", 78.22, 15.65, 10},       {"date-line", -16.8, 180.0, 0},
    {"mcmurdo", -77.85, 166.67, 10},   {"mauna-kea", 19.8207, -155.468, 4205},
};

inline SkyBody bodyNamed(const std::string& name) {
    if (name == "sun") return planetBody(Sun);
    if (name == "moon") return moonBody();
    if (name == "mars") return planetBody(Mars);
    if (name == "jupiter") return planetBody(Jupiter);
    if (name == "saturn") return planetBody(Saturn);
    return planetBody(Venus);
}

// Every record of the real theory, loaded once.
inline const PlanetTheory& realTheory() {
    static const PlanetTheory theory = [] {
        PlanetTheoryLoad load = TheoryFiles(VELORBIS_SOURCE_DIR "/data/").load({0, 1, 2, 3, 4, 5, 6, 7, 8});
        EXPECT_FALSE(load.problem);
        return load.theory;
    }();
    return theory;
}

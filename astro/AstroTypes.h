// Types shared by the astronomical library and its callers.
#pragma once

#include <cstdint>

// A date of dynamical time. Up to 1582 October 4 a Julian-calendar date, later
// ones Gregorian. The fraction of the day is the time of day (0h: whole).
struct CalendarDate {
    std::int16_t year;
    std::int16_t month;  // 1..12
    double day;
};

// Longitude or right ascension, latitude or declination (radians), and radius
// or distance (AU; kilometres for the geocentric Moon alone).
struct SphericalCoord {
    double longitude;
    double latitude;
    double radius;
};

// x towards longitude 0, y towards 90 degrees, z towards the pole of the
// reference plane; astronomical units.
struct RectCoord {
    double x;
    double y;
    double z;
};

enum BodyIndex : std::int16_t {
    Sun = 0,
    Mercury = 1,
    Venus = 2,
    Earth = 3,
    Mars = 4,
    Jupiter = 5,
    Saturn = 6,
    Uranus = 7,
    Neptune = 8,
    Pluto = 9,
};

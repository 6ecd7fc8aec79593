// The observer's site on the Earth.
#pragma once

// Geodetic latitude and longitude on the WGS84 ellipsoid (radians, north and
// east positive) and the height above it (metres). A height above sea level
// serves: the two differ by at most about 110 m, which moves the Moon's
// topocentric place by under 0.1″.
struct Site {
    double latitude;
    double longitude;
    double height;
};

// What the command line and the sites file accept: |latitude| <= 90°,
// |longitude| <= 180°, height from −500 to 9000 m.
inline constexpr double SITE_LOWEST_METRES = -500.0;
inline constexpr double SITE_HIGHEST_METRES = 9000.0;

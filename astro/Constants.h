// The exact doubles the whole astronomical library converts with. Every
// routine takes these from here so that no two places round differently.
#pragma once

inline constexpr double PI = 3.141592653589793;
inline constexpr double TWO_PI = 6.283185307179586;

// Stored coefficients in degrees or arcseconds become radians by these.
inline constexpr double DEGREE_TO_RAD = 0.017453292519943295;
inline constexpr double ARCSECOND_TO_RAD = 4.84813681109536e-06;

// The library's time argument T counts Julian centuries from J2000.0.
inline constexpr double J2000_JD = 2451545.0;
inline constexpr double DAYS_PER_JULIAN_CENTURY = 36525.0;

inline constexpr double KM_PER_AU = 149597870.0;

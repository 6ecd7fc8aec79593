// The exact doubles the whole astronomical library converts with. Every
// routine takes these from here so that no two places round differently.
#pragma once

inline constexpr double PI = 3.141592653589793;
inline constexpr double TWO_PI = 6.283185307179586;

// Stored coefficients in degrees or arcseconds become radians by these.
inline constexpr double DEGREE_TO_RAD = 0.017453292519943295;
inline constexpr double ARCSECOND_TO_RAD = 4.84813681109536e-06;

// Radians back to hours (12/π) and degrees (180/π), as the listings and the
// position files express right ascension and declination.
inline constexpr double HOURS_PER_RADIAN = 3.819718634205488;
inline constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// The library's time argument T counts Julian centuries from J2000.0.
inline constexpr double J2000_JD = 2451545.0;
inline constexpr double DAYS_PER_JULIAN_CENTURY = 36525.0;

inline constexpr double KM_PER_AU = 149597870.0;

// Mean obliquity of J2000.0 (23.43929111°), for bodies computed in that frame.
inline constexpr double J2000_OBLIQUITY = 0.40909280420293637;

// Light time for one astronomical unit, in Julian centuries (0.0057755183 days).
inline constexpr double LIGHT_TIME_PER_AU = 1.5812507323750856e-07;

// The Gaussian gravitational constant k (radians per day, masses in suns).
inline constexpr double GAUSS_K = 0.01720209895;

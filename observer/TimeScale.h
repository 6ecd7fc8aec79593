// The time scales of the observer's layer. The positions are computed in
// Terrestrial Time (TT, the dynamical time of the ephemerides); clocks, the
// Earth's rotation and the times a user reads are Universal Time (UT).
//
// TT − UT, in this order of preference:
//   - from 1972-01-01 to LEAP_TABLE_END_JD: 32.184 s + (TAI − UTC), the
//     leap-second table of ERFA (eraDat). UT is then UTC; UT1 − UTC, always
//     under 0.9 s, is neglected (0.9 s of the Earth's rotation is 13.5″ of
//     hour angle, far below the minute the events are given to);
//   - before 1972: ΔT of Espenak and Meeus (observer/EspenakMeeusDeltaT.h);
//   - from LEAP_TABLE_END_JD on: the same model's rate of change from the
//     value the table has there (the model moved to meet the table, so
//     that TT − UT does not jump), UT being UT1.
//
// Instants are Julian Dates in days, one double each (about 40 µs apart
// near the present, far below anything reported).
#pragma once

enum class TimeScale { TT, UT };

// 1972-01-01 0h UTC, where the leap seconds begin.
inline constexpr double LEAP_TABLE_START_JD = 2441317.5;
// 2035-01-01 0h UTC. No leap second has been inserted since 2017 and the
// General Conference on Weights and Measures decided in 2022 (Resolution 4)
// to let UT1 − UTC grow beyond 0.9 s no later than 2035, so until then UTC
// keeps TAI − 37 s unless a leap second is announced; ERFA's own table
// (2.0.0) gives 37 s for every later date too, and marks them "dubious".
inline constexpr double LEAP_TABLE_END_JD = 2464328.5;

// TT − UT in seconds at the UT Julian Date utJd.
double ttMinusUt(double utJd);

// The TT Julian Date of a UT one, and back (the inverse to a microsecond;
// within the second after a leap second UT is ambiguous and either is given).
double ttFromUt(double utJd);
double utFromTt(double ttJd);

// A Julian Date in the given scale to TT, and TT to that scale.
double toTt(double jd, TimeScale scale);
double fromTt(double ttJd, TimeScale scale);

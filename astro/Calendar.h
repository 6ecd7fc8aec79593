// Calendar dates to Julian Days and Julian centuries. A date is taken as a
// date of dynamical time: no ΔT is applied, so the Julian Day is used as the
// Julian Ephemeris Day.
#pragma once

#include "astro/AstroTypes.h"

// Julian Day (days, fraction included) of a date; Julian calendar up to
// 1582 October 4.0, Gregorian after. Valid for year + 4716 > 0 (after
// January/February adjustment); days beyond the month's end run on.
double julianDay(const CalendarDate& date);

// The calendar date of a Julian Day (Meeus, Astronomical Algorithms, ch. 7),
// the inverse of julianDay: Gregorian from JD 2299160.5 (1582 October 15),
// Julian before; the day's fraction is the time of day. Valid for JD ≥ 0.
CalendarDate calendarDateOf(double jd);

// T, Julian centuries of 36525 days from J2000.0 (JD 2451545.0), of a Julian Day.
double julianCenturies(double jd);

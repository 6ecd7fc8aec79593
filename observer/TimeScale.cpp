#include "observer/TimeScale.h"

#include <erfa.h>

#include "observer/EspenakMeeusDeltaT.h"

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;
// TT − TAI.
constexpr double TT_MINUS_TAI = 32.184;

// The decimal year of a Julian Date (the Julian epoch).
double decimalYear(double jd) { return 2000.0 + (jd - 2451545.0) / 365.25; }

double tableValue(double utJd) {
    int year = 0, month = 0, day = 0;
    double fraction = 0;
    eraJd2cal(utJd, 0.0, &year, &month, &day, &fraction);
    double taiMinusUtc = 0;
    // Only a date before 1960 or a malformed one fails, and neither reaches here;
    // a date past the library's release is "dubious" but still the table's.
    eraDat(year, month, day, fraction, &taiMinusUtc);
    return TT_MINUS_TAI + taiMinusUtc;
}

}  // namespace

double ttMinusUt(double utJd) {
    if (utJd < LEAP_TABLE_START_JD) return espenakMeeusDeltaT(decimalYear(utJd));
    if (utJd < LEAP_TABLE_END_JD) return tableValue(utJd);
    // The value the table leaves off with (that of the day before its end).
    static const double atEnd = tableValue(LEAP_TABLE_END_JD - 1.0);
    static const double modelAtEnd = espenakMeeusDeltaT(decimalYear(LEAP_TABLE_END_JD));
    return atEnd + espenakMeeusDeltaT(decimalYear(utJd)) - modelAtEnd;
}

double ttFromUt(double utJd) { return utJd + ttMinusUt(utJd) / SECONDS_PER_DAY; }

double utFromTt(double ttJd) {
    // TT − UT changes by under a millisecond a day (but for a leap second),
    // so a few steps from TT itself settle it.
    double ut = ttJd - ttMinusUt(ttJd) / SECONDS_PER_DAY;
    for (int i = 0; i < 3; ++i) ut = ttJd - ttMinusUt(ut) / SECONDS_PER_DAY;
    return ut;
}

double toTt(double jd, TimeScale scale) { return scale == TimeScale::TT ? jd : ttFromUt(jd); }

double fromTt(double ttJd, TimeScale scale) { return scale == TimeScale::TT ? ttJd : utFromTt(ttJd); }

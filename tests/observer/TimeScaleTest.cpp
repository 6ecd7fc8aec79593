// TT − UT: the leap-second table, the ΔT model around it, and the way back.
#include <gtest/gtest.h>

#include <erfa.h>

#include <cmath>

#include "observer/EspenakMeeusDeltaT.h"
#include "observer/TimeScale.h"
#include "observer/ObserverSupport.h"

namespace {

double jdOf(int year, int month, int day, double hours = 0) {
    double djm0 = 0, djm = 0;
    eraCal2jd(year, month, day, &djm0, &djm);
    return djm0 + djm + hours / 24;
}

struct TableCase {
    const char* what;
    double utJd;
    double seconds;
};

TEST(TimeScale, TtMinusUtcFollowsTheLeapSeconds) {
    const TableCase cases[] = {
        {"2027-01-04, after the last leap second", jdOf(2027, 1, 4), 69.184},
        {"the last day before it", jdOf(2016, 12, 31, 23.99), 68.184},
        {"the first instant after it", jdOf(2017, 1, 1), 69.184},
        {"the first day of the leap seconds", jdOf(1972, 1, 1), 42.184},
        {"1999", jdOf(1999, 6, 1), 64.184},
        {"just before the table's end", LEAP_TABLE_END_JD - 0.001, 69.184},
    };
    for (const TableCase& c : cases) EXPECT_NEAR(ttMinusUt(c.utJd), c.seconds, 1e-9) << c.what;
}

// The model's published values: each polynomial's constant term is ΔT at
// the epoch it is written about; the segments meet within half a second.
TEST(TimeScale, EspenakMeeusModelAtItsEpochsAndItsSeams) {
    const struct {
        double year, seconds;
    } epochs[] = {{1600, 120}, {1700, 8.83}, {1800, 13.72}, {1860, 7.62}, {1900, -2.79},
                  {1920, 21.20}, {1950, 29.07}, {1975, 45.45}, {2000, 63.86}};
    for (const auto& e : epochs) EXPECT_NEAR(espenakMeeusDeltaT(e.year), e.seconds, 1e-9) << e.year;
    for (double seam : {-500.0, 500.0, 1600.0, 1700.0, 1800.0, 1860.0, 1900.0, 1920.0, 1941.0, 1961.0, 1986.0, 2005.0,
                        2050.0, 2150.0})
        EXPECT_NEAR(espenakMeeusDeltaT(seam - 1e-6), espenakMeeusDeltaT(seam), 0.6) << seam;
}

// PyEphem's ΔT comes from its own tables (Morrison and Stephenson, the
// IERS): the model follows them within about a second before 1972.
TEST(TimeScale, BeforeTheLeapSecondsTheModelFollowsPyEphemsTable) {
    for (const PyEphemDeltaT& row : PYEPHEM_DELTA_T)
        EXPECT_NEAR(ttMinusUt(jdOf(row.year, 7, 1)), row.seconds, 1.6) << row.year;
}

TEST(TimeScale, TheModelMeetsTheTableAtItsEndAndFollowsItsRateAfter) {
    EXPECT_NEAR(ttMinusUt(LEAP_TABLE_END_JD), 69.184, 1e-6);
    const double later = jdOf(2100, 1, 1);
    EXPECT_NEAR(ttMinusUt(later) - ttMinusUt(LEAP_TABLE_END_JD),
                espenakMeeusDeltaT(2100.0) - espenakMeeusDeltaT(2035.0), 0.01);
}

TEST(TimeScale, TtBackToUtWithinAMicrosecond) {
    for (double ut : {jdOf(1850, 3, 1, 5), jdOf(1971, 12, 31, 23.5), jdOf(2024, 10, 14, 19.2), jdOf(2200, 1, 1)}) {
        EXPECT_NEAR(utFromTt(ttFromUt(ut)), ut, 1e-6 / 86400) << ut;
        EXPECT_DOUBLE_EQ(toTt(ut, TimeScale::TT), ut);
        EXPECT_NEAR(fromTt(toTt(ut, TimeScale::UT), TimeScale::UT), ut, 1e-6 / 86400);
    }
}

}  // namespace

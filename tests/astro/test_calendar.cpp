#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "astro/Calendar.h"

namespace {

struct JdCase {
    std::int16_t year;
    std::int16_t month;
    double day;
    double jd;
};

// Published Julian Days (Meeus, Astronomical Algorithms, ch. 7) and the
// dates on either side of the switch from the Julian to the Gregorian calendar.
constexpr JdCase JD_CASES[] = {
    {2000, 1, 1.5, 2451545.0},
    {1999, 1, 1.0, 2451179.5},
    {1987, 1, 27.0, 2446822.5},
    {1987, 6, 19.5, 2446966.0},
    {1988, 1, 27.0, 2447187.5},
    {1988, 6, 19.5, 2447332.0},
    {1957, 10, 4.81, 2436116.31},
    {1900, 1, 1.0, 2415020.5},
    {1600, 1, 1.0, 2305447.5},
    {1600, 12, 31.0, 2305812.5},
    {837, 4, 10.3, 2026871.8},
    {333, 1, 27.5, 1842713.0},
    {-1000, 7, 12.5, 1356001.0},
    {-1000, 2, 29.0, 1355866.5},
    {-1001, 8, 17.9, 1355671.4},
    {-4712, 1, 1.5, 0.0},
    // Around the calendar switch.
    {1582, 9, 30.0, 2299155.5},
    {1582, 10, 4.0, 2299159.5},
    {1582, 10, 15.0, 2299160.5},
    {1582, 11, 1.0, 2299177.5},
    {1583, 1, 1.0, 2299238.5},
    // January and February are months 13 and 14 of the year before.
    {2000, 2, 29.0, 2451603.5},
    {2000, 3, 1.0, 2451604.5},
};

void PrintTo(const JdCase& c, std::ostream* os) {
    os->precision(12);
    *os << c.year << "-" << c.month << "-" << c.day << " -> " << c.jd;
}

class JulianDayTable : public ::testing::TestWithParam<JdCase> {};

TEST_P(JulianDayTable, MatchesPublishedValue) {
    const JdCase& c = GetParam();
    EXPECT_NEAR(julianDay(CalendarDate{c.year, c.month, c.day}), c.jd, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Dates, JulianDayTable, ::testing::ValuesIn(JD_CASES));

// The published table read backwards: each Julian Day gives its date again,
// the day's fraction the time, on both sides of the calendar switch.
TEST_P(JulianDayTable, CalendarDateOfTheJulianDayIsThePublishedDate) {
    const JdCase& c = GetParam();
    const CalendarDate date = calendarDateOf(c.jd);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_NEAR(date.day, c.day, 1e-6);
}

TEST(JulianDay, SwitchTestsDayWithFractionAgainstFour) {
    // 4.0 is still Julian; every later instant of October 1582, the dates
    // that never existed included, takes the Gregorian correction of −10 days.
    EXPECT_DOUBLE_EQ(julianDay({1582, 10, 4.0}), 2299159.5);
    EXPECT_DOUBLE_EQ(julianDay({1582, 10, 4.5}), 2299150.0);
    EXPECT_DOUBLE_EQ(julianDay({1582, 10, 10.0}), 2299155.5);
    EXPECT_DOUBLE_EQ(julianDay({1582, 10, 15.0}) - julianDay({1582, 10, 14.0}), 1.0);
}

TEST(JulianDay, DaysOutsideTheMonthRunOn) {
    EXPECT_DOUBLE_EQ(julianDay({2001, 4, 31.0}), julianDay({2001, 5, 1.0}));
    EXPECT_DOUBLE_EQ(julianDay({2000, 3, 0.0}), julianDay({2000, 2, 29.0}));
    EXPECT_DOUBLE_EQ(julianDay({1999, 3, 0.0}), julianDay({1999, 2, 28.0}));
}

TEST(JulianDay, YearsNearTheTopOfTheSixteenBitRangeStayContinuous) {
    // year + 4716 no longer fits 16 bits here; a wrapped sum would move the
    // Julian Day by tens of millions of days.
    EXPECT_DOUBLE_EQ(julianDay({30000, 1, 1.0}) - julianDay({29999, 1, 1.0}), 365.0);
    EXPECT_DOUBLE_EQ(julianDay({32767, 1, 1.0}) - julianDay({32766, 1, 1.0}), 365.0);
    EXPECT_DOUBLE_EQ(julianDay({28052, 3, 1.0}) - julianDay({28052, 2, 28.0}), 2.0);
}

TEST(JulianCenturies, CountsFromJ2000) {
    EXPECT_DOUBLE_EQ(julianCenturies(2451545.0), 0.0);
    EXPECT_DOUBLE_EQ(julianCenturies(2451545.0 + 36525.0), 1.0);
    // Meeus, examples 22.a and 47.a.
    EXPECT_NEAR(julianCenturies(2446895.5), -0.127296372348, 1e-12);
    EXPECT_NEAR(julianCenturies(julianDay({1992, 4, 12.0})), -0.077221081451, 1e-12);
}

}  // namespace

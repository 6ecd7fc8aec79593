#include "astro/Calendar.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Numeric.h"

namespace {

bool isGregorian(const CalendarDate& date) {
    if (date.year != 1582) {
        return date.year > 1582;
    }
    if (date.month != 10) {
        return date.month > 10;
    }
    return date.day > 4.0;
}

}  // namespace

double julianDay(const CalendarDate& date) {
    // int rather than 16-bit sums: the same values wherever 16 bits suffice,
    // and no wrap-around for years near the top of the 16-bit range.
    int y = date.year;
    int m = date.month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    int b = 0;
    if (isGregorian(date)) {
        const int a = y / 100;
        b = 2 - a + a / 4;
    }
    return integerPart(365.25 * static_cast<double>(y + 4716)) +
           integerPart(30.6001 * static_cast<double>(m + 1)) + date.day + static_cast<double>(b) - 1524.5;
}

CalendarDate calendarDateOf(double jd) {
    const double z = std::floor(jd + 0.5);
    const double fraction = jd + 0.5 - z;
    double a = z;
    if (z >= 2299161) {
        const double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - std::floor(alpha / 4);
    }
    const double b = a + 1524;
    const double c = std::floor((b - 122.1) / 365.25);
    const double d = std::floor(365.25 * c);
    const double e = std::floor((b - d) / 30.6001);
    const int month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    const int year = static_cast<int>(month > 2 ? c - 4716 : c - 4715);
    return {static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), b - d - std::floor(30.6001 * e) + fraction};
}

double julianCenturies(double jd) {
    return (jd - J2000_JD) / DAYS_PER_JULIAN_CENTURY;
}

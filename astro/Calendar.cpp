#include "astro/Calendar.h"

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

double julianCenturies(double jd) {
    return (jd - J2000_JD) / DAYS_PER_JULIAN_CENTURY;
}

#include "tools/strdump/AngleText.h"

#include <cmath>
#include <cstdio>

#include "astro/Constants.h"
#include "runs/Sexagesimal.h"

namespace strtools {

namespace {

// Levels the runs print in their listings.
constexpr int RIGHT_ASCENSION_LEVEL = 6;
constexpr int DECLINATION_LEVEL = 5;

// Beyond this many minutes the value is no sky position; a damaged file shows the stored number instead.
constexpr double LARGEST_SHOWN_MINUTES = 1e6;

std::string storedNumber(double minutes, const char* unit) {
    char text[48];
    std::snprintf(text, sizeof text, "%.6g %s", minutes, unit);
    return text;
}

}  // namespace

std::string recordRightAscensionText(const StrRecord& record) {
    const double minutes = record.rightAscensionMinutes;
    if (!std::isfinite(minutes) || std::fabs(minutes) > LARGEST_SHOWN_MINUTES) return storedNumber(minutes, "min");
    return rightAscensionText(minutes / 60.0 / HOURS_PER_RADIAN, RIGHT_ASCENSION_LEVEL);
}

std::string recordDeclinationText(const StrRecord& record) {
    const double minutes = record.declinationArcMinutes;
    if (!std::isfinite(minutes) || std::fabs(minutes) > LARGEST_SHOWN_MINUTES) return storedNumber(minutes, "arcmin");
    return declinationText(minutes / 60.0 / DEGREES_PER_RADIAN, DECLINATION_LEVEL);
}

}  // namespace strtools

// Comparing two sets of job settings member by member, texts byte by byte
// over their whole buffers (what the runs could ever read).
#pragma once

#include <cstring>
#include <string>

#include "jobs/JobSettings.h"

// The members in which the settings differ, "" when they are identical.
inline std::string jobSettingsDifference(const JobSettings& a, const JobSettings& b) {
    // Collects the names in the order of the checks: if only the year and the node differ, the
    // result is "planet.year, node".
    std::string differ;
    // The separator is put before a name, and only if one is already there, so the list has no
    // leading or trailing comma.
    auto check = [&differ](bool same, const char* name) {
        if (!same) differ += std::string(differ.empty() ? "" : ", ") + name;
    };
    // The references keep an array's full size, so sizeof covers the whole buffer and not a
    // pointer. Two texts that read the same but differ after their terminating zero therefore
    // count as different.
    auto sameBytes = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    // Dates are compared by member, so padding bytes, if the type has them, cannot cause a
    // difference.
    auto sameDate = [](const CalendarDate& x, const CalendarDate& y) {
        return x.year == y.year && x.month == y.month && x.day == y.day;
    };
    // A member takes part only if it has a line here; one added to the settings without a check
    // would differ unnoticed.
    check(a.planet.year == b.planet.year, "planet.year");
    // The schedules are compared as one block, so the result doesn't say which entry differs.
    check(sameBytes(a.planet.schedules, b.planet.schedules), "planet.schedules");
    check(sameBytes(a.planet.fileName, b.planet.fileName), "planet.fileName");
    // Numbers are compared exactly, without a tolerance: a value changed by rounding is reported,
    // while 0.0 and -0.0 count as equal.
    check(a.minorBodyShared.inclination == b.minorBodyShared.inclination, "inclination");
    check(a.minorBodyShared.node == b.minorBodyShared.node, "node");
    check(a.minorBodyShared.perihelionArg == b.minorBodyShared.perihelionArg, "perihelionArg");
    check(a.minorBodyShared.startMonth == b.minorBodyShared.startMonth, "startMonth");
    check(a.minorBodyShared.startYear == b.minorBodyShared.startYear, "startYear");
    check(sameBytes(a.minorPlanet.name, b.minorPlanet.name), "minorPlanet.name");
    check(sameDate(a.minorPlanet.epoch, b.minorPlanet.epoch), "minorPlanet.epoch");
    check(a.minorPlanet.meanAnomaly == b.minorPlanet.meanAnomaly, "minorPlanet.meanAnomaly");
    check(a.minorPlanet.eccentricity == b.minorPlanet.eccentricity, "minorPlanet.eccentricity");
    check(a.minorPlanet.semiMajorAxis == b.minorPlanet.semiMajorAxis, "minorPlanet.semiMajorAxis");
    check(a.minorPlanet.magnitudeH == b.minorPlanet.magnitudeH, "minorPlanet.magnitudeH");
    check(a.minorPlanet.magnitudeG == b.minorPlanet.magnitudeG, "minorPlanet.magnitudeG");
    check(sameBytes(a.minorPlanet.fileName, b.minorPlanet.fileName), "minorPlanet.fileName");
    check(sameBytes(a.comet.name, b.comet.name), "comet.name");
    check(sameDate(a.comet.perihelionDate, b.comet.perihelionDate), "comet.perihelionDate");
    check(a.comet.eccentricity == b.comet.eccentricity, "comet.eccentricity");
    check(a.comet.perihelionDistance == b.comet.perihelionDistance, "comet.perihelionDistance");
    check(a.comet.magnitudeG == b.comet.magnitudeG, "comet.magnitudeG");
    check(a.comet.magnitudeK == b.comet.magnitudeK, "comet.magnitudeK");
    check(sameBytes(a.comet.fileName, b.comet.fileName), "comet.fileName");
    return differ;
}

// Groups the records of a position file into bodies. A planet run writes
// every body under its own object code, but all minor planets and comets
// share code 50, so the name part of the label tells bodies apart as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/strread/StrFileReader.h"

namespace strtools {

struct BodyTrack {
    std::string name;  // CP437, from the label; the object's code name when the label has none
    std::int16_t objectCode = 0;
    std::vector<std::size_t> records;  // indexes into StrContents::records, in file order
};

// Bodies in order of their first record; each keeps its records in file order.
std::vector<BodyTrack> groupIntoBodies(const StrContents& contents);

// Julian Day of 0h (dynamical time, as the runs compute) of the date in a
// record's label; NaN when the label holds no date.
double recordJulianDay(const StrRecord& record);

// Where body is at Julian Day jd: interpolated along the great circle between
// the two consecutive records whose dates enclose jd. Degrees, J2000.0. False
// when jd lies outside the body's dates.
bool positionOn(const StrContents& contents, const BodyTrack& body, double jd, double& raDegrees, double& decDegrees);

}  // namespace strtools

// Groups the records of position files into bodies. A planet run writes
// every body under its own object code, but all minor planets and comets
// share code 50, so the name part of the label tells bodies apart as well;
// a body of one file is never joined with a body of another.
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
    const StrContents* file = nullptr;
    std::size_t fileIndex = 0;         // which of the chart's files
    std::vector<std::size_t> records;  // indexes into file->records, in file order

    const StrRecord& record(std::size_t i) const { return file->records[records[i]]; }
};

// Bodies in order of their first record; each keeps its records in file order.
std::vector<BodyTrack> groupIntoBodies(const StrContents& contents, std::size_t fileIndex = 0);

// Whether a name asked for on the command line names the body (name UTF-8):
// in any case, either may be the start of the other (a label holds at most
// 31 characters, so "C/2023 A3 (Tsuchinshan-ATLAS)" names the body whose
// label reads "C/2023 A3 (Tsuchins", and so does "C/2023 A3"), and a minor
// planet's number in front may be left out ("vesta" names "(4) Vesta").
bool bodyNameMatches(const std::string& bodyNameUtf8, const std::string& asked);
// Whether the name asked for is the body's name itself, in any case.
bool bodyNameIs(const std::string& bodyNameUtf8, const std::string& asked);

// Julian Day of 0h (dynamical time, as the runs compute) of the date in a
// record's label; NaN when the label holds no date.
double recordJulianDay(const StrRecord& record);

// Where body is at Julian Day jd: interpolated along the great circle between
// the two consecutive records whose dates enclose jd. Degrees, J2000.0. False
// when jd lies outside the body's dates.
bool positionOn(const BodyTrack& body, double jd, double& raDegrees, double& decDegrees);

}  // namespace strtools

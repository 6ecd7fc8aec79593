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
#include "tools/strread/StrInstants.h"

namespace strtools {

struct BodyTrack {
    std::string name;  // CP437, from the label; the object's code name when the label has none
    std::int16_t objectCode = 0;
    const StrContents* file = nullptr;
    std::size_t fileIndex = 0;         // which of the chart's files
    std::vector<std::size_t> records;  // indexes into file->records, in file order
    // When each of records is, in the file's time scale: from the file's
    // schedule line, else 0h of the label's date (StrInstants.h). These are
    // what the chart shows; julianDays holds the same instants in TT.
    std::vector<StrInstant> instants;
    StrTimeScale scale = StrTimeScale::TT;  // the file's
    std::vector<double> julianDays;

    const StrRecord& record(std::size_t i) const { return file->records[records[i]]; }
    // The Julian Date (TT) of record i; NaN when its label holds no date.
    // Every part of a chart that asks when a record is asks here, so files
    // in UT and in TT can share a chart and a site's sky.
    double julianDay(std::size_t i) const { return julianDays[i]; }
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

// Where body is at Julian Day jd: interpolated along the great circle between
// the two consecutive records whose instants enclose jd. Degrees, J2000.0. False
// when jd lies outside the body's dates.
bool positionOn(const BodyTrack& body, double jd, double& raDegrees, double& decDegrees);

}  // namespace strtools

// The instant of every record of a position file. A label holds a date of
// the day only; a file of a run at a start and a step also states its
// schedule on a description line ("UT 2024-10-14 19:12 +1h": the time scale,
// the first instant to the minute, the step), and record k of each body is
// then at first + k × step. Without that line a record stands at 0h of its
// label's date, in UT when the description says "dates in UT", else in TT
// (the dynamical time of the forms' runs).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/strread/StrFileReader.h"

namespace strtools {

enum class StrTimeScale { TT, UT };

// "TT" or "UT".
const char* timeScaleName(StrTimeScale scale);

struct StrSchedule {
    StrTimeScale scale = StrTimeScale::TT;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // the first instant
    long long stepMinutes = 0;
};

// The schedule a description line states, or nullopt when the line is not
// one (the whole line: scale, date, time, step and trailing blanks alone).
std::optional<StrSchedule> readScheduleLine(std::string_view line);

struct StrInstant {
    double jd = 0;   // Julian Date in the file's scale; NaN when the record has no instant
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

struct StrTimes {
    StrTimeScale scale = StrTimeScale::TT;
    bool scheduled = false;            // from the schedule line
    std::vector<StrInstant> instants;  // one per record, in file order
    // A schedule line the labels contradict, which is then not used: why
    // (the first record whose date is not that of its instant).
    std::string problem;
};

// The instants of contents' records. The bodies are told apart by object
// code and the name in the label; a body's records follow one another.
StrTimes recordTimes(const StrContents& contents);

// "2024-10-14T19:12" of an instant; "" for one without.
std::string isoInstantText(const StrInstant& instant);

}  // namespace strtools

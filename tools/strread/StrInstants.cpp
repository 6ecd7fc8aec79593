#include "tools/strread/StrInstants.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "astro/Calendar.h"
#include "tools/strread/StrLabel.h"

namespace strtools {

namespace {

// Reads exactly `digits` digits of text at pos.
bool digitsAt(std::string_view text, std::size_t pos, std::size_t digits, int& value) {
    if (pos + digits > text.size()) return false;
    value = 0;
    for (std::size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

StrInstant instantAt(double midnight, long long minutes) {
    StrInstant instant;
    // Whole days to the midnight, the time of day in one division: the bits
    // the run gave the same instant.
    const long long days = minutes / 1440;
    instant.jd = (midnight + static_cast<double>(days)) + static_cast<double>(minutes - days * 1440) / 1440.0;
    // To the minute before the calendar is read, so no rounding of the
    // sum shows 19:11:59.99 as 19:11.
    const double rounded = std::floor(instant.jd * 1440.0 + 0.5) / 1440.0 + 1e-9;
    const CalendarDate date = calendarDateOf(rounded);
    instant.year = date.year;
    instant.month = date.month;
    instant.day = static_cast<int>(date.day);
    const long long minuteOfDay = std::llround((date.day - instant.day) * 1440.0);
    instant.hour = static_cast<int>(minuteOfDay / 60);
    instant.minute = static_cast<int>(minuteOfDay % 60);
    return instant;
}

StrInstant noInstant() {
    StrInstant instant;
    instant.jd = std::numeric_limits<double>::quiet_NaN();
    return instant;
}

bool sameDay(const StrInstant& instant, const LabelParts& label) {
    return instant.year == label.year && instant.month == label.month && instant.day == label.day;
}

// Each label's date at 0h.
void fromLabels(const StrContents& contents, StrTimes& times) {
    times.instants.clear();
    for (const StrRecord& record : contents.records) {
        const LabelParts parts = splitLabel(record.label);
        if (parts.date.empty()) {
            times.instants.push_back(noInstant());
            continue;
        }
        const double midnight = julianDay({static_cast<std::int16_t>(parts.year), static_cast<std::int16_t>(parts.month),
                                           static_cast<double>(parts.day)});
        times.instants.push_back(instantAt(midnight, 0));
    }
}

}  // namespace

const char* timeScaleName(StrTimeScale scale) { return scale == StrTimeScale::UT ? "UT" : "TT"; }

std::optional<StrSchedule> readScheduleLine(std::string_view line) {
    // "UT 2024-10-14 19:12 +1h", then blanks to the line's end.
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    StrSchedule schedule;
    if (line.size() < 23) return std::nullopt;
    const std::string_view scale = line.substr(0, 2);
    if (scale == "UT") schedule.scale = StrTimeScale::UT;
    else if (scale != "TT") return std::nullopt;
    if (line[2] != ' ' || line[7] != '-' || line[10] != '-' || line[13] != ' ' || line[16] != ':' || line[19] != ' ' ||
        line[20] != '+')
        return std::nullopt;
    if (!digitsAt(line, 3, 4, schedule.year) || !digitsAt(line, 8, 2, schedule.month) ||
        !digitsAt(line, 11, 2, schedule.day) || !digitsAt(line, 14, 2, schedule.hour) ||
        !digitsAt(line, 17, 2, schedule.minute))
        return std::nullopt;
    if (schedule.year < 1 || schedule.month < 1 || schedule.month > 12 || schedule.day < 1 || schedule.day > 31 ||
        schedule.hour > 23 || schedule.minute > 59)
        return std::nullopt;
    const std::string_view step = line.substr(21);
    const char unit = step.back();
    const long long perUnit = unit == 'd' ? 1440 : unit == 'h' ? 60 : unit == 'm' ? 1 : 0;
    if (perUnit == 0 || step.size() < 2 || step.size() > 10) return std::nullopt;
    long long count = 0;
    for (std::size_t i = 0; i + 1 < step.size(); ++i) {
        if (step[i] < '0' || step[i] > '9') return std::nullopt;
        count = count * 10 + (step[i] - '0');
    }
    if (count < 1) return std::nullopt;
    schedule.stepMinutes = count * perUnit;
    return schedule;
}

StrTimes recordTimes(const StrContents& contents) {
    StrTimes times;
    std::optional<StrSchedule> schedule;
    std::string scheduleLine;
    for (const std::string& line : contents.description) {
        if (!schedule) {
            schedule = readScheduleLine(line);
            if (schedule) scheduleLine = line.substr(0, line.find_last_not_of(' ') + 1);
        }
        if (line.find("ates in UT") != std::string::npos) times.scale = StrTimeScale::UT;
    }
    if (!schedule) {
        fromLabels(contents, times);
        return times;
    }
    times.scale = schedule->scale;
    const double midnight = julianDay({static_cast<std::int16_t>(schedule->year),
                                       static_cast<std::int16_t>(schedule->month), static_cast<double>(schedule->day)});
    const long long firstMinute = schedule->hour * 60LL + schedule->minute;
    const StrInstant first = instantAt(midnight, firstMinute);
    std::string previousName;
    std::int16_t previousCode = 0;
    long long k = 0;
    for (std::size_t i = 0; i < contents.records.size(); ++i) {
        const StrRecord& record = contents.records[i];
        const LabelParts parts = splitLabel(record.label);
        const bool sameBody = i > 0 && record.objectCode == previousCode && parts.name == previousName;
        k = sameBody ? k + 1 : 0;
        StrInstant instant = instantAt(midnight, firstMinute + k * schedule->stepMinutes);
        // Two bodies whose labels hold the same name, one after the other:
        // the second starts where its date says the schedule starts again.
        if (!sameDay(instant, parts) && k > 0 && sameDay(first, parts)) {
            k = 0;
            instant = first;
        }
        if (!sameDay(instant, parts)) {
            times.problem = "record " + std::to_string(i + 1) + " is dated " +
                            (parts.date.empty() ? std::string("nothing") : "\"" + parts.date + "\"") +
                            ", but the schedule \"" + scheduleLine + "\" puts it at " + isoInstantText(instant) +
                            "; the labels' dates at 0h are used instead";
            fromLabels(contents, times);
            return times;
        }
        times.instants.push_back(instant);
        previousName = parts.name;
        previousCode = record.objectCode;
    }
    times.scheduled = true;
    return times;
}

std::string isoInstantText(const StrInstant& instant) {
    if (std::isnan(instant.jd)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", instant.year, instant.month, instant.day, instant.hour,
                  instant.minute);
    return text;
}

}  // namespace strtools

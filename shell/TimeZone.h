// The time zone the observer's commands show their times in, from the C
// library's tz database (tzdata). The zone is read here, at the front end,
// once; everything below works in UT and is handed the conversion.
#pragma once

#include <optional>
#include <string>

// A civil time: the calendar date and time of day, and the zone's
// abbreviation and offset from UT then.
struct CivilTime {
    int year, month, day, hour, minute;
    double second;
    std::string abbreviation;  // "CEST", "UT"
    long offsetSeconds;        // local − UT
};

class TimeZone {
public:
    // UT itself: no database is read.
    TimeZone() = default;

    // The IANA zone (Europe/Berlin), found in the database (TZDIR or
    // /usr/share/zoneinfo); nullopt with why set when there is no such
    // zone. Selects it for this process (the TZ variable), so only one
    // zone is in use at a time.
    static std::optional<TimeZone> named(const std::string& zone, std::string& why);

    bool isUt() const { return name_.empty(); }
    const std::string& name() const { return name_; }  // "" for UT

    // The civil time of a UT Julian Date, rounded to the minute or not.
    CivilTime civil(double utJd) const;
    // The UT Julian Date of a civil date and time in the zone; a time that
    // the clocks skip is taken as the zone's C library takes it (an hour
    // later), one they pass twice as its first passing.
    double utOf(int year, int month, int day, int hour, int minute) const;

private:
    std::string name_;
};

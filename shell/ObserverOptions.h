// The texts of the observer's options as the command line gives them: dates
// and times, steps, sites, time scales. Each reader checks the whole text
// and says what it accepts when it refuses one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "observer/Site.h"
#include "observer/SiteText.h"
#include "observer/TimeScale.h"

// A date, with a time of day or without, as typed: YYYY-MM-DD, YYYY-MM-DDTHH:MM
// (a blank may stand for the T) or, where a run takes a whole month,
// YYYY-MM.
struct DateText {
    int year = 0;
    int month = 0;
    int day = 1;
    int hour = 0;
    int minute = 0;
    bool wholeMonth = false;  // YYYY-MM
    bool hasTime = false;
};

inline constexpr const char* DATE_ACCEPTED = "YYYY-MM-DD or YYYY-MM-DDTHH:MM";

// The date of text, or nullopt. monthAllowed: YYYY-MM is a date too. Years
// 1 to 9999; the day must exist in its month (Gregorian from 1582 October 15,
// Julian before, as the program's calendar).
std::optional<DateText> readDateText(std::string_view text, bool monthAllowed);

// The Julian Date of a date and time read as a calendar date (no zone).
double julianDateOf(const DateText& date);

// The Julian Date `minutes` after a midnight (a Julian Date ending in .5),
// so that an instant reached by steps has the bits of the same instant
// given alone.
double julianDateAtMinute(double midnight, long long minutes);

// A step N(d|h|m): N whole days, hours or minutes, N from 1; in days.
std::optional<double> readStep(std::string_view text);
inline constexpr const char* STEP_ACCEPTED = "N followed by d, h or m (days, hours, minutes), such as 3d, 1h or 10m";

// TT or UT, in any case.
std::optional<TimeScale> readTimeScale(std::string_view text);


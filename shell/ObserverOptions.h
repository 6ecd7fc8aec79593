// The texts of the observer's options as the command line gives them: dates
// and times, steps, sites, time scales. Each reader checks the whole text
// and says what it accepts when it refuses one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "observer/Site.h"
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

// A site given as coordinates: LAT,LON[,HEIGHT] in decimal degrees (north
// and east positive), or with degrees, minutes and seconds and the
// hemisphere (52°31'N / 13°24'E, 52d31m N, 33:52:04S), the two or three
// parts separated by commas or a slash; the height in metres, "m" allowed.
// False with why set (one clause: what is wrong); a text without a comma or
// a slash is not coordinates (notCoordinates set): it names a site.
struct SiteRead {
    bool ok = false;
    bool notCoordinates = false;
    Site site{};
    std::string why;
};
SiteRead readSiteCoordinates(std::string_view text);
inline constexpr const char* SITE_ACCEPTED =
    "LAT,LON[,HEIGHT] in degrees (such as 52.52,13.40,34 or 52°31'N/13°24'E) or the name of a site";

// A site's name in the sites file: 1 to 40 letters, digits and - _ . +,
// beginning with a letter.
bool validSiteName(std::string_view name);
inline constexpr const char* SITE_NAME_ACCEPTED =
    "a name of 1 to 40 letters, digits, '-', '_', '.' or '+' beginning with a letter";

// Degrees of a site as the sites file and the listings write them.
std::string siteText(const Site& site);

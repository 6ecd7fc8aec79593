// The command line of strchart.
#pragma once

#include <string>
#include <vector>

#include "tools/strchart/ChartOutput.h"
#include "tools/strchart/StarChart.h"

namespace strtools {

struct ChartOptions {
    std::vector<std::string> inputs;  // the position files, in the order given
    std::string output;
    ChartFormat format = ChartFormat::Svg;
    ChartRequest request;  // all but the title
    // The folder of the deeper star catalogue; empty: the shipped Hipparcos stars alone.
    std::string starsFolder;
    // The observer's site as given (coordinates or a name of the sites
    // file, checked but not yet looked up), and the instant of its sky: the
    // one --on, read as UT (UT Julian Date; request.onDates holds it in TT).
    std::string site;
    double siteUt = 0;
    std::string siteInstantText;  // "2024-10-14 19:12"
    bool help = false;
};

// False with error set to one line naming the option and what it accepts;
// usage set when the command line's shape is wrong (an unknown option, a
// value missing or too many, no file or no -o), when the options' summary
// helps more than the line alone.
bool parseChartOptions(const std::vector<std::string>& args, ChartOptions& options, std::string& error, bool& usage);

// A right ascension (hours) or a declination (degrees) as a user writes it:
// a plain number ("5.5", "-12.25"), colons ("5:30:00", "-5:30"), or the marks
// the program prints ("5h30m00.0s", "-5°30'00.0\"", "-5d30m", "+8°00′00″";
// the degree sign also as the console's byte 0xF8). Minutes and seconds are
// below 60 and only the last field may have decimals; a sign belongs to a
// declination only. False when the text is none of these (an exponent, "nan").
bool parseRightAscension(const std::string& text, double& hours);
bool parseDeclination(const std::string& text, double& degrees);

// "2026-03-15", "2026-03-15.75" or "2026-03-15T18:00" (a blank may stand for
// the T): the Julian Day of that moment, read as a calendar date and time of
// the scale the caller means (dynamical time for a record's date, UT for a
// site's instant); false for any other text, for a day the month does not
// have (1985-02-29), for the days the Gregorian reform left out and for a
// time past 23:59. shown: the moment as "2026-03-15 18:00" (to the second
// when it is not a whole minute).
bool parseChartDate(const std::string& text, double& julianDay);
bool parseChartDate(const std::string& text, double& julianDay, std::string& shown);
inline constexpr const char* CHART_DATE_ACCEPTED =
    "YYYY-MM-DD, YYYY-MM-DD.d or YYYY-MM-DDTHH:MM (a day that exists, of the years 1000 to 9999, and a time of 00:00 "
    "to 23:59)";

extern const char* const CHART_USAGE;

}  // namespace strtools

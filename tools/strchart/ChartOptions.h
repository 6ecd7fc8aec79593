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
    bool help = false;
};

// False with error set to one line naming the option and what it accepts.
bool parseChartOptions(const std::vector<std::string>& args, ChartOptions& options, std::string& error);

// A right ascension (hours) or a declination (degrees) as a user writes it:
// a plain number ("5.5", "-12.25"), colons ("5:30:00", "-5:30"), or the marks
// the program prints ("5h30m00.0s", "-5°30'00.0\"", "-5d30m", "+8°00′00″";
// the degree sign also as the console's byte 0xF8). Minutes and seconds are
// below 60 and only the last field may have decimals; a sign belongs to a
// declination only. False when the text is none of these (an exponent, "nan").
bool parseRightAscension(const std::string& text, double& hours);
bool parseDeclination(const std::string& text, double& degrees);

// "2026-03-15" or "2026-03-15.75": the Julian Day (dynamical time) of that
// moment; false for any other text, for a day the month does not have
// (1985-02-29) and for the days the Gregorian reform left out.
bool parseChartDate(const std::string& text, double& julianDay);

extern const char* const CHART_USAGE;

}  // namespace strtools

// The command line of strchart.
#pragma once

#include <string>
#include <vector>

#include "tools/strchart/ChartOutput.h"
#include "tools/strchart/StarChart.h"

namespace strtools {

struct ChartOptions {
    std::string input, output;
    ChartFormat format = ChartFormat::Svg;
    ChartRequest request;  // all but the title
    bool help = false;
};

// False with error set to one line naming the option and what it accepts.
bool parseChartOptions(const std::vector<std::string>& args, ChartOptions& options, std::string& error);

// "5.5" or "5:30:00" (hours or degrees; a sign in front for degrees); false when it is neither.
bool parseSexagesimal(const std::string& text, double& value);

// "2026-03-15" or "2026-03-15.75": the Julian Day (dynamical time) of that moment; false otherwise.
bool parseChartDate(const std::string& text, double& julianDay);

extern const char* const CHART_USAGE;

}  // namespace strtools

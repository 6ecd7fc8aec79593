// velorbis events: rise, transit and set of the bodies, the twilights and
// the Moon's phase for one day at a site, as text, CSV or JSON.
#pragma once

#include <string>
#include <vector>

#include "shell/CommandLine.h"
#include "system/SystemDate.h"

// The day is the civil day of --date in the zone of --tz; without a zone the
// site's local mean solar day (midnight at 0h UT less the longitude), its
// times shown in UT. Exit status as the observer's table.
int runEvents(const CommandLine& command, const std::vector<std::string>& dataFolders, const SystemDate& today);

// The day's first and last instant (UT Julian Dates).
struct DayWindow {
    double first;
    double last;
};

// What the observer's options give once the names in them are looked up: the
// site (from the sites file when named), the zone (from the tz database),
// the time scale, the air, and the instants from --start, --end and --step.
// Everything a command refuses with exit status 2 is found here, before
// anything is computed or written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "observer/Atmosphere.h"
#include "observer/Site.h"
#include "observer/TimeScale.h"
#include "shell/CommandLine.h"
#include "shell/TimeZone.h"
#include "system/SystemDate.h"

struct ResolvedSite {
    Site site;
    std::string name;  // the site's name, or its coordinates as given
};

struct ObserverSetup {
    bool ok = false;
    std::string error;  // one line for standard error
    std::optional<ResolvedSite> site;
    TimeZone zone;
    TimeScale scale = TimeScale::TT;
    Atmosphere atmosphere{};
    // The instants of --start/--end/--step, Julian Dates in `scale` (UT
    // when a zone is given: the zone's civil times turned to UT).
    std::vector<double> instants;
};

// How the instants are made when --start is not given or --end is not.
struct InstantDefaults {
    TimeScale scale = TimeScale::TT;
    double step = 1.0;               // days
    std::size_t count = 60;          // without --end
    std::size_t limit = 32767;       // at most; more is refused, saying how many
    const char* limitReason = "a position file holds at most 32,767 records";
    bool startToday = false;         // without --start: today at 0h; else no instants
};

// Looks up what request names and makes the instants. command names the
// command in messages ("ephemeris").
ObserverSetup setUpObserver(const char* command, const ObserverRequest& request, const InstantDefaults& defaults,
                            const SystemDate& today);

// The day --date names, or today.
DateText dayOrToday(const std::optional<DateText>& date, const SystemDate& today);

// The civil time of an instant as the commands show it, rounded to the
// minute: "2024-10-14 19:12" (with the zone's abbreviation after it when
// withZone). utJd is UT; a TT instant is shown as it is with zone UT.
std::string shownTime(const TimeZone& zone, double jd, bool withZone);

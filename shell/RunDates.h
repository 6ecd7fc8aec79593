// The dates of a scripted run from the observer's options: --start, --end
// and --step (or the job's six months with --start YYYY-MM), in the time
// scale of --time-scale, from the site of --site, listed in the zone of --tz.
#pragma once

#include <string>

#include "runs/RunSchedule.h"
#include "shell/CommandLine.h"

struct RunDatesSetup {
    bool ok = false;
    std::string error;     // one line; exit status 2
    RunSchedule schedule;
};

// Only for a run that command.observer.any() holds for.
RunDatesSetup runDatesOf(const CommandLine& command);

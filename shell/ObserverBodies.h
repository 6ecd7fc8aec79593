// What the observer's commands share once their options are read: the
// bodies the command line names, the theory they need, the sky's
// constellations, and the UT and TT of each instant.
#pragma once

#include <string>
#include <vector>

#include "astro/PlanetTheory.h"
#include "observer/TimeScale.h"
#include "runs/ObserverTable.h"
#include "runs/SkyPlaces.h"
#include "shell/CommandLine.h"

// The bodies of the command: the planets named (all ten, Sun to Pluto and
// the Moon, when none is), the minor planet or comet of the element options,
// and with events each --mpc line's body.
std::vector<SkyBody> observerBodies(const CommandLine& command);

struct LoadedTheory {
    bool ok = false;
    PlanetTheory theory;
    std::string error;  // the message for standard error (exit status 1)
};

// Finds the data files and loads records 0 and 3 and those the bodies need.
LoadedTheory loadObserverTheory(const char* command, const std::vector<SkyBody>& bodies,
                                const std::vector<std::string>& dataFolders);

// The constellation lookup from the sky's boundaries; empty (and why said
// on standard error, once) when the sky file cannot be had.
ConstellationLookup constellationLookup(const char* command);

// The UT and TT Julian Dates of instants given in `scale`.
void utAndTt(const std::vector<double>& instants, TimeScale scale, std::vector<double>& ut, std::vector<double>& tt);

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
// with events each --mpc line's body, and the bodies --select picks from
// --catalogue. ok false with the message and status when the catalogue
// cannot be read or names none of them.
struct ObserverBodies {
    bool ok = true;
    int status = 0;
    std::string error;
    std::vector<SkyBody> bodies;
};
ObserverBodies observerBodies(const CommandLine& command);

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

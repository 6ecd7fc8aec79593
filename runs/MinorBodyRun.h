// The minor planet and the comet run: sixty positions (days 1, 4, ..., 28 of
// six months) from osculating elements referred to the ecliptic and equinox
// J2000.0, listed and written to an STR file. Astrometric: geometric, one
// light-time step, equator and equinox J2000.0, no precession or nutation.
#pragma once

#include "astro/AstroTypes.h"
#include "astro/Orbit.h"
#include "jobs/JobSettings.h"
#include "runs/ListingSink.h"
#include "jobs/TheoryFiles.h"
#include "runs/PlanetRun.h"
#include "runs/RunOutcome.h"
#include "runs/StrFile.h"

constexpr int MINOR_BODY_POSITIONS = 60;

// The elements of the minor planet job, or of the comet job, with the shared
// angles; angles in radians, times in Julian centuries.
OrbitElements minorPlanetElements(const MinorPlanetJob& job, const MinorBodyShared& shared);
OrbitElements cometElements(const CometJob& job, const MinorBodyShared& shared);

// The whole run of the minor planet job, or of the comet job, with the
// shared elements and start; the Earth's record 0 from theory's folder.
RunResult runMinorPlanet(const MinorPlanetJob& job, const MinorBodyShared& shared, const TheoryFiles& theory,
                         ListingSink& sink);
RunResult runComet(const CometJob& job, const MinorBodyShared& shared, const TheoryFiles& theory, ListingSink& sink);

// The computation of a row alone (magnitude unrounded); earth holds record 0.
RowPosition minorBodyRowPosition(const PlanetTheory& earth, const CalendarDate& date, const OrbitElements& elements, const OrbitFrame& frame,
                                 bool comet);


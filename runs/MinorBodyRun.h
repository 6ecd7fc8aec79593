// The minor planet and the comet run: sixty positions (days 1, 4, ..., 28 of
// six months) from osculating elements referred to the ecliptic and equinox
// J2000.0, listed and written to an STR file. Astrometric: geometric, one
// light-time step, equator and equinox J2000.0, no precession or nutation.
#pragma once

#include "astro/AstroTypes.h"
#include "astro/Orbit.h"
#include "jobs/JobSettings.h"
#include "runs/ListingSink.h"
#include "runs/PlanetRun.h"
#include "runs/RunOutcome.h"
#include "runs/StrFile.h"

struct MinorBodyRunState {
    ListingSink& sink;
    StrOutput output;
    OrbitElements elements{};
    OrbitFrame frame{};
    CalendarDate date{};
    bool comet = false;
    const char* name = "";
    std::int16_t startYear = 0;
    std::int16_t startMonth = 1;
};

// The elements of the minor planet job, or of the comet job, with the shared
// angles; angles in radians, times in Julian centuries.
OrbitElements minorPlanetElements(const MinorPlanetJob& job, const MinorBodyShared& shared);
OrbitElements cometElements(const CometJob& job, const MinorBodyShared& shared);

// The whole run; comet nonzero for the comet. The field actions call
// runMinorBody(flag), which uses the job records and the screen.
RunOutcome runMinorBody(int comet, const MinorPlanetJob& minorPlanet, const CometJob& cometJob,
                        const MinorBodyShared& shared, ListingSink& sink);
void runMinorBody(int comet);

// 27 when Esc stopped it, else 0.
int computeMinorBodyTable(MinorBodyRunState& run);
// One listing row and one record for the run's date; theory record 0 loaded.
void computeMinorBodyRow(MinorBodyRunState& run);

// The computation of a row alone (magnitude unrounded).
RowPosition minorBodyRowPosition(const CalendarDate& date, const OrbitElements& elements, const OrbitFrame& frame,
                                 bool comet);

// The month after (year, month): January of the next year after December,
// but never past the year 9999.
void advanceMonth(std::int16_t& year, std::int16_t& month);

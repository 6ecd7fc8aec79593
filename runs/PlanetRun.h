// The Sun, Moon and planets run: every scheduled body on its days of every
// month of one year, listed and written to an STR file. Astrometric positions
// (geometric, one light-time step, no aberration, no nutation), equator and
// equinox J2000.0.
#pragma once

#include <cstdint>

#include "astro/AstroTypes.h"
#include "astro/PlanetTheory.h"
#include "jobs/JobSettings.h"
#include "jobs/TheoryFiles.h"
#include "runs/ListingSink.h"
#include "runs/RunOutcome.h"
#include "runs/StrFile.h"

// The rows of a run: right ascension and declination (radians, J2000.0) and
// the last column: the rounded magnitude (0 for the Sun) or the Moon's
// illuminated fraction.
struct RowPosition {
    double rightAscension;
    double declination;
    double magnitude;
};

// Number of records of a run with these job schedules (job order).
std::int16_t planetRunRecordCount(const DaySchedule (&schedules)[SCHEDULE_SLOTS]);

// The whole run with the settings of job, the theory read from theory's
// folder as the bodies need it, the listing and Esc through sink.
RunResult runPlanets(const PlanetJob& job, const TheoryFiles& theory, ListingSink& sink);

// The computations of the rows alone. observer: 3, or 0 for Pluto; the
// theory holds the records of the body and of the observer (record 3 for the
// Moon).
RowPosition planetRowPosition(const PlanetTheory& theory, int body, const CalendarDate& date, int observer);
RowPosition moonRowPosition(const PlanetTheory& theory, const CalendarDate& date);

// A planet's magnitude to one decimal, halves upward: -2.25 gives -2.2.
double roundMagnitude(double magnitude);

extern const char* const BODY_NAMES[10];

// The Sun, Moon and planets run: every scheduled body on its days of every
// month of one year, listed and written to an STR file. Astrometric positions
// (geometric, one light-time step, no aberration, no nutation), equator and
// equinox J2000.0.
#pragma once

#include <cstdint>

#include "astro/AstroTypes.h"
#include "jobs/JobSettings.h"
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

// What a run holds while it works.
struct PlanetRunState {
    ListingSink& sink;
    StrOutput output;
    CalendarDate date;   // the job's year, the month and scheduled day, 0h
    int observer = 3;    // theory record of the Earth: 3, or 0 for Pluto's rows
    // Schedules by BodyIndex, the Moon's in the Earth's slot 3.
    DaySchedule slots[10] = {};
};

// Number of records of a run with these job schedules (job order).
std::int16_t planetRunRecordCount(const DaySchedule (&schedules)[SCHEDULE_SLOTS]);

// The whole run with the settings of job; the interactive field action calls
// runPlanets(), which uses planetJob and the screen.
RunOutcome runPlanets(const PlanetJob& job, ListingSink& sink);
void runPlanets();

// 27 when Esc stopped it, else 0 (completed, or stopped by ioErrorFlag).
int computePlanetTable(PlanetRunState& run);

// Body b (BodyIndex, not 3) at the date of the run: one listing row and one
// record. The needed theory records must be loaded.
void computePlanetRow(PlanetRunState& run, int body);
// The Moon at the date of the run; theory record 3 must be loaded.
void computeMoonRow(PlanetRunState& run);

// The computations of the rows alone. observer: 3, or 0 for Pluto.
RowPosition planetRowPosition(int body, const CalendarDate& date, int observer);
RowPosition moonRowPosition(const CalendarDate& date);

// A planet's magnitude to one decimal, halves upward: -2.25 gives -2.2.
double roundMagnitude(double magnitude);

extern const char* const BODY_NAMES[10];

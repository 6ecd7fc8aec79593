// The Sun, Moon and planets run: every scheduled body on its days of every
// month of one year, listed and written to an STR file. Astrometric positions
// (geometric, one light-time step, no aberration, no nutation), equator and
// equinox J2000.0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "astro/AstroTypes.h"
#include "astro/PlanetTheory.h"
#include "astro/SeriesForDates.h"
#include "jobs/JobSettings.h"
#include "jobs/TheoryFiles.h"
#include "runs/ListingSink.h"
#include "runs/RunOutcome.h"
#include "runs/RunSchedule.h"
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

// How a run computes: on how many threads (0: as many as the machine offers,
// at most ten, and no more than the run has pieces of work) and on which
// instruction-set path of the series. The files and the listing are the same
// whatever is chosen.
struct PlanetRunOptions {
    int threads = 0;
    SeriesPath path = SeriesPath::Best;
    // Where the file goes instead of the job's file name (a scripted run's
    // -o, a path of any length); null: the job's.
    const char* outputPath = nullptr;
    // The minor planet's or comet's whole name, which a scripted listing
    // names above its table (the records' labels hold the job's 19
    // characters); empty: no name, as the forms' screen has it.
    std::string bodyName{};
};

// The whole run with the settings of job, the theory read from theory's
// folder, the listing and Esc through sink. The bodies are computed on
// threads; the rows reach the listing, and the records the file, in the
// run's order, and the records are written at once when the last row is
// listed.
// With a schedule every body whose schedule is not None gets every date of
// the schedule, from its observer, with its heading and description lines.
RunResult runPlanets(const PlanetJob& job, const TheoryFiles& theory, ListingSink& sink,
                     const PlanetRunOptions& options = {}, const RunSchedule* schedule = nullptr);

// The number of records of a run with a schedule of dateCount dates.
int scheduledPlanetRecordCount(const DaySchedule (&schedules)[SCHEDULE_SLOTS], std::size_t dateCount);

// A row of the listing: the date text, both angles and, with
// lastColumnDecimals 0 or more, the magnitude or phase to that many decimals
// in a column of four; then the row's end "\n\r".
std::string listingRowText(std::string_view date, const RowPosition& position, int lastColumnDecimals);

// The computations of the rows alone. observer: 3, or 0 for Pluto; the
// theory holds the records of the body and of the observer (record 3 for the
// Moon).
RowPosition planetRowPosition(const PlanetTheory& theory, int body, const CalendarDate& date, int observer);
RowPosition moonRowPosition(const PlanetTheory& theory, const CalendarDate& date);

// The same rows from heliocentric positions already computed, T in Julian
// centuries of TD. A planet's row takes two steps: lightTimeDate gives T'
// from the body's position H at T and the Earth's E at T (the observer's
// record; rad, AU); planetRowFromPositions then takes H at T' (zeros for the
// Sun, with T' unused) and E at T. The Moon's row takes the geometric Sun of
// record 3 at T (sunFromEarth).
double lightTimeDate(double T, const SphericalCoord& helio, const SphericalCoord& earth);
RowPosition planetRowFromPositions(int body, double T, const SphericalCoord& helioAtLightTime,
                                   const SphericalCoord& earth);
RowPosition moonRowFromSun(double T, const SphericalCoord& sun);

// A planet's magnitude to one decimal, halves upward: -2.25 gives -2.2.
double roundMagnitude(double magnitude);

extern const char* const BODY_NAMES[10];

// The Moon's row seen from an observer: observerKm is the observer's place
// from the geocentre in kilometres, mean ecliptic and equinox of date, taken
// off the Moon's geocentric vector before the steps of moonRowFromSun; sun
// is the Sun as the observer sees it. distanceKm: the Moon's distance from
// the observer.
RowPosition moonRowSeenFrom(double T, const SphericalCoord& sun, const RectCoord& observerKm, double& distanceKm);

// The minor planet and the comet run: sixty positions (days 1, 4, ..., 28 of
// six months) from osculating elements referred to the ecliptic and equinox
// J2000.0, listed and written to an STR file. Astrometric: geometric, one
// light-time step, equator and equinox J2000.0, no precession or nutation.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "astro/AstroTypes.h"
#include "astro/Orbit.h"
#include "astro/SeriesForDates.h"
#include "jobs/JobSettings.h"
#include "runs/ListingSink.h"
#include "jobs/TheoryFiles.h"
#include "runs/PlanetRun.h"
#include "runs/RunOutcome.h"
#include "runs/RunSchedule.h"
#include "runs/StrFile.h"

constexpr int MINOR_BODY_POSITIONS = 60;

// The elements of the minor planet job, or of the comet job, with the shared
// angles; angles in radians, times in Julian centuries.
OrbitElements minorPlanetElements(const MinorPlanetJob& job, const MinorBodyShared& shared);
OrbitElements cometElements(const CometJob& job, const MinorBodyShared& shared);

// The whole run of the minor planet job, or of the comet job, with the
// shared elements and start; the Earth's record 0 from theory's folder.
// Blocks of dates are computed on threads as options say (as the planet
// run's); the rows reach the listing in order, and the records are written
// at once when the last row is listed. With a schedule the run takes its
// dates, observer, heading and description lines from it instead of the
// job's six months.
RunResult runMinorPlanet(const MinorPlanetJob& job, const MinorBodyShared& shared, const TheoryFiles& theory,
                         ListingSink& sink, const PlanetRunOptions& options = {},
                         const RunSchedule* schedule = nullptr);
RunResult runComet(const CometJob& job, const MinorBodyShared& shared, const TheoryFiles& theory, ListingSink& sink,
                   const PlanetRunOptions& options = {}, const RunSchedule* schedule = nullptr);

// The computation of a row alone (magnitude unrounded); earth holds record 0.
RowPosition minorBodyRowPosition(const PlanetTheory& earth, const CalendarDate& date, const OrbitElements& elements, const OrbitFrame& frame,
                                 bool comet);


// The same computation with the Sun's geocentric vector at T given (from
// record 0, as sunRectJ2000 gives it), so that many bodies share one Sun per
// date: bit for bit the result of minorBodyRowPosition for the date of T.
RowPosition minorBodyRowPositionFromSun(double T, const RectCoord& sun, const OrbitElements& elements,
                                        const OrbitFrame& frame, bool comet);

// The rows of one body at every T[k] with the Sun sun[k], computed in the
// vector lanes (path as the series take it): out[k] is bit for bit
// minorBodyRowPositionFromSun(T[k], sun[k], ...). T, sun and out have one
// length, any length.
void minorBodyRowPositions(std::span<const double> T, std::span<const RectCoord> sun, const OrbitElements& elements,
                           const OrbitFrame& frame, bool comet, std::span<RowPosition> out,
                           SeriesPath path = SeriesPath::Best);

// The sixty dates of a run from its start month, in the order of the rows:
// days 1, 4, ..., 28 of six months, the year never past 9999.
using MinorBodyDates = std::array<CalendarDate, MINOR_BODY_POSITIONS>;
MinorBodyDates minorBodyRunDates(std::int16_t startYear, std::int16_t startMonth);

// T of a row's date, Julian centuries from J2000.0.
double minorBodyCenturies(const CalendarDate& date);

// The Sun's geocentric vector for every T (Julian centuries) from the
// Earth's record 0, the dates evaluated together: sun[k] is bit for bit what
// sunRectJ2000 gives for T[k]. sun has the length of T.
void minorBodySuns(const TheoryRecord& earth, std::span<const double> T, std::span<RectCoord> sun,
                   SeriesPath path = SeriesPath::Best);

// The date text of a row and of its record's label (" 28 Jun 1995").
std::string minorBodyDateText(const CalendarDate& date);

// The record of a row: the body's name and the date text as the label.
PositionRecord minorBodyRecord(const char* name, const CalendarDate& date, const RowPosition& position);

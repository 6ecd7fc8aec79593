// The dates of a run when the command line gives them (any start, end and
// step, in TT or UT, from a site or the geocentre) instead of the forms'
// schedules: the instants, the observer's place at each, and how the
// listing and the position file name them.
#pragma once

#include <string>
#include <vector>

#include "astro/AstroTypes.h"
#include "runs/StrFile.h"

struct ScheduledDate {
    double T = 0;             // TT, Julian centuries from J2000.0
    CalendarDate label{};     // the record's date (the run's time scale): its label gives the day
    CalendarDate shown{};     // the listing's date (the zone's with a zone)
    std::string time;         // what follows the listing's date: " 19:12", " 19:12 CEST"; "" for 0h runs
};

struct RunSchedule {
    std::vector<ScheduledDate> dates;
    // The observer's geocentric place at each date (GCRS ≈ FK5 J2000.0, AU),
    // taken off every body's geocentric vector; empty: from the geocentre.
    std::vector<RectCoord> observer;
    // The five description lines of the position file.
    const char* const* description = nullptr;
    // The listing heading's first words, in place of "Astrometric J2000.0",
    // such as "Topocentric J2000.0, UT".
    std::string headingLabel;
    // The width the listing's date text gains by the times ("" adds 0).
    std::size_t timeWidth = 0;
    // The whole name of a minor planet or comet, which the listing names
    // above its table (its records' labels hold the job's 19 characters).
    std::string bodyName;
};

// The description lines of a run with a schedule: the run's own with the
// time scale and the site said where their blanks leave room.
enum class ScheduledRunKind { Planets, MinorPlanet, Comet };
const char* const* scheduledDescription(ScheduledRunKind kind, bool ut, bool site);

// The heading of a table ("  Astrometric J2000.0           RA ...") with the
// label in place of "Astrometric J2000.0" and its columns moved right by
// extraWidth; lastColumn is "Magnitude", "Phase" or "" (the Sun's).
std::string scheduledHeading(const std::string& label, std::size_t extraWidth, const char* lastColumn,
                             bool leadingNewLines);

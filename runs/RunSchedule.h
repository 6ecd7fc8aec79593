// The dates of a run when the command line gives them (any start, end and
// step, in TT or UT, from a site or the geocentre) instead of the forms'
// schedules: the instants, the observer's place at each, and how the
// listing and the position file name them.
#pragma once

#include <array>
#include <memory>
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

// Five description lines of 31 characters that a run makes for itself.
struct StrDescription {
    std::array<std::string, STR_DESCRIPTION_LINES> text;
    std::array<const char*, STR_DESCRIPTION_LINES> lines{};
};

struct RunSchedule {
    std::vector<ScheduledDate> dates;
    // The observer's geocentric place at each date (GCRS ≈ FK5 J2000.0, AU),
    // taken off every body's geocentric vector; empty: from the geocentre.
    std::vector<RectCoord> observer;
    // The five description lines of the position file, held by
    // descriptionLines (shared, so a copy of the schedule keeps them valid).
    const char* const* description = nullptr;
    std::shared_ptr<const StrDescription> descriptionLines;
    // The heading's first words, in place of "Astrometric J2000.0",
    // such as "Topocentric J2000.0, UT".
    std::string headingLabel;
    // The width the listing's date text gains by the times ("" adds 0).
    std::size_t timeWidth = 0;
    // The dates are a planet year's (--year): each body takes those of its
    // own days (--days) among them, as the forms' run does, not every one.
    bool byBodyDays = false;
};

// The description lines of a run with a schedule. Runs at a start and step
// (schedule not null) state it on their fourth line in the form that the
// position file's readers take the records' instants from; the others (0h of
// each date: the whole-month start, the planets' year) keep the run's own
// lines with the time scale and the site said where their blanks leave room.
enum class ScheduledRunKind { Planets, MinorPlanet, Comet };
struct ScheduleStep {
    bool ut = false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;   // the first instant in the scale
    long long minutes = 0;                                    // the step
};
std::shared_ptr<const StrDescription> scheduledDescription(ScheduledRunKind kind, bool ut, bool site,
                                                           const ScheduleStep* schedule);

// The schedule line: "UT 2024-10-14 19:12 +1h" (the scale, the first
// instant, the step in whole days, hours or else minutes); record k of
// every body of the file is at first + k × step.
std::string scheduleLineText(const ScheduleStep& schedule);

// The heading of a table ("  Astrometric J2000.0           RA ...") with the
// label in place of "Astrometric J2000.0" and its columns moved right by
// extraWidth; lastColumn is "Magnitude", "Phase" or "" (the Sun's).
std::string scheduledHeading(const std::string& label, std::size_t extraWidth, const char* lastColumn,
                             bool leadingNewLines);

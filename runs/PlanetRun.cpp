#include "runs/PlanetRun.h"

#include <cmath>
#include <string>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Geocentric.h"
#include "astro/Magnitude.h"
#include "astro/Obliquity.h"
#include "astro/Precession.h"
#include "astro/SaturnRing.h"
#include "astro/TheoryPosition.h"
#include "runs/Sexagesimal.h"

const char* const BODY_NAMES[10] = {"Sun",    "Mercury", "Venus",  "Earth",   "Mars",
                                    "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};

namespace {

// What a run holds while it works.
struct PlanetRunState {
    ListingSink& sink;
    const TheoryFiles& files;
    StrOutput output;
    CalendarDate date;   // the job's year, the month and scheduled day, 0h
    int observer = 3;    // theory record of the Earth: 3, or 0 for Pluto's rows
    // Schedules by BodyIndex, the Moon's in the Earth's slot 3.
    DaySchedule slots[10] = {};
    PlanetTheory theory{};   // the records the rows of now need
    TableEnd end{};
};

constexpr int MOON_SLOT = 3;

// Job order (Sun, Mercury, Venus, Mars, ..., Pluto, Moon) to BodyIndex slots.
constexpr int SLOT_OF_JOB_ENTRY[SCHEDULE_SLOTS] = {0, 1, 2, 4, 5, 6, 7, 8, 9, MOON_SLOT};

const char* const SUN_HEADING = "  Astrometric J2000.0           RA              DEC\n\n\r";
const char* const PLANET_HEADING = "  Astrometric J2000.0           RA              DEC           Magnitude\n\n\r";
const char* const MOON_HEADING = "\n\n\r  Moon                          RA              DEC           Phase\n\n\r";

int daysPerMonth(DaySchedule schedule) {
    int count = 0;
    for (std::int16_t day : scheduleDays[static_cast<int>(schedule)])
        if (day != 0) ++count;
    return count;
}

// Rows of one body over the year; false on Esc. A failed write does not stop
// the rows: it is seen after the next theory load or after the last row,
// and the file is discarded then.
template <typename Row>
bool scheduledRows(PlanetRunState& run, DaySchedule schedule, Row row) {
    const std::int16_t* days = scheduleDays[static_cast<int>(schedule)];
    for (int month = 1; month <= 12; ++month) {
        for (int i = 0; i < 10 && days[i] != 0; ++i) {
            run.date.month = static_cast<std::int16_t>(month);
            run.date.day = days[i];
            row();
            if (run.sink.abortRequested()) {
                run.end.aborted = true;
                return false;
            }
        }
    }
    return true;
}

void writeRow(PlanetRunState& run, const char* name, const RowPosition& position, const char* rowEnd,
              std::int16_t objectCode, bool withLastColumn) {
    const std::string date = planetRunDateText(static_cast<int>(run.date.day), monthNames[run.date.month], run.date.year);
    listingPrintf(run.sink, "%s              ", date.c_str());
    run.sink.write(rightAscensionText(position.rightAscension, 6));
    run.sink.write("      ");
    run.sink.write(declinationText(position.declination, 5));
    if (withLastColumn)
        listingPrintf(run.sink, rowEnd, position.magnitude);
    else
        run.sink.write(rowEnd);
    if (!writeStrRecord(run.output, makePositionRecord(name, date, position.magnitude, position.rightAscension,
                                                       position.declination, objectCode)))
        run.end.writeFailed = true;
}

}  // namespace

std::int16_t planetRunRecordCount(const DaySchedule (&schedules)[SCHEDULE_SLOTS]) {
    int count = 0;
    for (DaySchedule schedule : schedules) count += 12 * daysPerMonth(schedule);
    return static_cast<std::int16_t>(count);
}

double roundMagnitude(double magnitude) { return std::floor(magnitude * 10.0 + 0.5) / 10.0; }

RowPosition planetRowPosition(const PlanetTheory& theory, int body, const CalendarDate& date, int observer) {
    const double T = julianCenturies(julianDay(date));
    const double epsilon = body == Pluto ? J2000_OBLIQUITY : meanObliquity(T);

    SphericalCoord helio{0.0, 0.0, 0.0};
    if (body != Sun) heliocentricPlanet(theory, body, T, helio);
    SphericalCoord earth{};
    heliocentricPlanet(theory, observer, T, earth);
    SphericalCoord geo{};
    geocentricFromSpherical(helio, earth, geo);

    double magnitude = 0.0;
    if (body != Sun) {
        // One light-time step; the Earth stays where it was at T.
        const double lightTimeT = T - geo.radius * LIGHT_TIME_PER_AU;
        heliocentricPlanet(theory, body, lightTimeT, helio);
        geocentricFromSpherical(helio, earth, geo);

        SaturnRingAspect ring{0.0, 0.0};
        if (body == Saturn) ring = saturnRing(T, helio, geo);
        const double k = illuminatedFractionFromSides(helio.radius, earth.radius, geo.radius);
        const double phase = std::acos(2.0 * k - 1.0);
        magnitude = planetMagnitude(static_cast<std::int16_t>(body), helio.radius, geo.radius, phase, ring.deltaU,
                                    ring.b);
        magnitude = roundMagnitude(magnitude);
    }

    RowPosition position{0.0, 0.0, magnitude};
    eclipticToEquatorial(geo.longitude, geo.latitude, epsilon, position.rightAscension, position.declination);
    // Pluto is computed in the J2000.0 frame already.
    if (body != Pluto) precessEquatorial(T, 0.0, position.rightAscension, position.declination);
    return position;
}

namespace {

void computePlanetRow(PlanetRunState& run, int body) {
    const RowPosition position = planetRowPosition(run.theory, body, run.date, run.observer);
    if (body == Sun)
        writeRow(run, BODY_NAMES[body], position, "\n\r", OBJECT_CODES[body], false);
    else
        writeRow(run, BODY_NAMES[body], position, "      %4.1f\n\r", OBJECT_CODES[body], true);
}

void computeMoonRow(PlanetRunState& run) {
    writeRow(run, "Moon", moonRowPosition(run.theory, run.date), "      %4.2f\n\r", MOON_OBJECT_CODE, true);
}

// Loads one record of the theory; false (the loader's notice shown, the
// problem kept) when it cannot be had, or when a failed write has raised
// the flag since the last load: the run stops either way.
bool load(PlanetRunState& run, int record, std::shared_ptr<const TheoryRecord>& into) {
    TheoryRecordLoad loaded = run.files.loadRecord(record);
    if (loaded.problem) {
        showTheoryNotice(run.sink, loaded.problem);
        run.end.theory = loaded.problem;
        return false;
    }
    into = std::move(loaded.record);
    return !run.end.writeFailed;
}

// Every table of the run, until the last row, Esc, a failed write or a
// theory record that could not be loaded. At most two records are held at
// once: the Earth's and the body's.
void computePlanetTable(PlanetRunState& run) {
    run.observer = 3;
    std::shared_ptr<const TheoryRecord> earth;
    if (!load(run, 3, earth)) return;

    for (int body = 0; body <= 9; ++body) {
        if (body == Earth || run.slots[body] == DaySchedule::None) continue;
        listingPrintf(run.sink, "\n\n\r  %s\n\n\r", BODY_NAMES[body]);
        run.sink.write(body == Sun ? SUN_HEADING : PLANET_HEADING);
        std::shared_ptr<const TheoryRecord> record;
        run.theory = PlanetTheory{};
        if (body == Pluto) {
            // Pluto is referred to J2000.0, so its observer is the Earth of
            // record 0, the one record kept beside it.
            earth.reset();
            run.observer = 0;
            if (!load(run, 0, record)) return;
            run.theory = PlanetTheory({record});
        } else {
            run.observer = 3;
            // The Sun's rows do not use record 0, but it is loaded all the same.
            if (!load(run, body, record)) return;
            run.theory = PlanetTheory({earth, record});
        }
        if (!scheduledRows(run, run.slots[body], [&] { computePlanetRow(run, body); })) return;
    }
    run.theory = PlanetTheory{};
    earth.reset();

    if (run.slots[MOON_SLOT] != DaySchedule::None) {
        run.sink.write(MOON_HEADING);
        if (!load(run, 3, earth)) return;
        run.theory = PlanetTheory({earth});
        scheduledRows(run, run.slots[MOON_SLOT], [&] { computeMoonRow(run); });
    }
}

}  // namespace

RunResult runPlanets(const PlanetJob& job, const TheoryFiles& theory, ListingSink& sink) {
    bool anything = false;
    for (DaySchedule schedule : job.schedules) anything = anything || schedule != DaySchedule::None;
    if (!anything) {
        RunResult result;
        result.outcome = RunOutcome::Refused;
        result.refusal = RunRefusal::NothingToCalculate;
        return result;
    }

    PlanetRunState run{sink, theory, {}, {job.year, 1, 1.0}};
    for (int i = 0; i < SCHEDULE_SLOTS; ++i) run.slots[SLOT_OF_JOB_ENTRY[i]] = job.schedules[i];

    const std::int16_t records = planetRunRecordCount(job.schedules);
    if (!writeStrHeader(run.output, job.fileName, PLANET_RUN_DESCRIPTION, records, theory.folder()))
        return failAtStart(isTheoryFileName(job.fileName, theory.folder()));

    sink.begin(RUN_PANEL_LINE);
    computePlanetTable(run);
    // The records go as soon as the table is done, whatever ended it.
    run.theory = PlanetTheory{};
    return finishRun(run.end, run.output, sink, records);
}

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
#include "astro/TheoryStore.h"
#include "console/DeviceError.h"
#include "runs/Sexagesimal.h"

const char* const BODY_NAMES[10] = {"Sun",    "Mercury", "Venus",  "Earth",   "Mars",
                                    "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};

namespace {

constexpr int MOON_SLOT = 3;

// Job order (Sun, Mercury, Venus, Mars, ..., Pluto, Moon) to BodyIndex slots.
constexpr int SLOT_OF_JOB_ENTRY[SCHEDULE_SLOTS] = {0, 1, 2, 4, 5, 6, 7, 8, 9, MOON_SLOT};

const char* const SUN_HEADING = "  Astrometric J2000.0           RA              DEC\n\n\r";
const char* const PLANET_HEADING = "  Astrometric J2000.0           RA              DEC           Magnitude\n\n\r";
const char* const MOON_HEADING = "\n\n\r  Moon                          RA              DEC           Phase\n\n\r";
const char* const NOTHING_LINES[1] = {"Nothing to calculate is there?"};

int daysPerMonth(DaySchedule schedule) {
    int count = 0;
    for (std::int16_t day : scheduleDays[static_cast<int>(schedule)])
        if (day != 0) ++count;
    return count;
}

// Stops the table: the theory goes whatever the reason.
int stop(int key) {
    releaseAllPlanetTheory();
    return key;
}

// Rows of one body over the year. Returns 27 on Esc, 0 when done. A failed
// write does not stop the rows: the flag it raised is seen after the next
// theory load or after the last row, and the file is discarded then.
template <typename Row>
int scheduledRows(PlanetRunState& run, DaySchedule schedule, Row row) {
    const std::int16_t* days = scheduleDays[static_cast<int>(schedule)];
    for (int month = 1; month <= 12; ++month) {
        for (int i = 0; i < 10 && days[i] != 0; ++i) {
            run.date.month = static_cast<std::int16_t>(month);
            run.date.day = days[i];
            row();
            if (run.sink.abortRequested()) return DOS_KEY_ESC;
        }
    }
    return 0;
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
    writeStrRecord(run.output, makePositionRecord(name, date, position.magnitude, position.rightAscension,
                                                  position.declination, objectCode));
}

}  // namespace

std::int16_t planetRunRecordCount(const DaySchedule (&schedules)[SCHEDULE_SLOTS]) {
    int count = 0;
    for (DaySchedule schedule : schedules) count += 12 * daysPerMonth(schedule);
    return static_cast<std::int16_t>(count);
}

double roundMagnitude(double magnitude) { return std::floor(magnitude * 10.0 + 0.5) / 10.0; }

RowPosition planetRowPosition(int body, const CalendarDate& date, int observer) {
    const double T = julianCenturies(julianDay(date));
    const double epsilon = body == Pluto ? J2000_OBLIQUITY : meanObliquity(T);

    SphericalCoord helio{0.0, 0.0, 0.0};
    if (body != Sun) heliocentricPlanet(body, T, helio);
    SphericalCoord earth{};
    heliocentricPlanet(observer, T, earth);
    SphericalCoord geo{};
    geocentricFromSpherical(helio, earth, geo);

    double magnitude = 0.0;
    if (body != Sun) {
        // One light-time step; the Earth stays where it was at T.
        const double lightTimeT = T - geo.radius * LIGHT_TIME_PER_AU;
        heliocentricPlanet(body, lightTimeT, helio);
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

void computePlanetRow(PlanetRunState& run, int body) {
    const RowPosition position = planetRowPosition(body, run.date, run.observer);
    if (body == Sun)
        writeRow(run, BODY_NAMES[body], position, "\n\r", OBJECT_CODES[body], false);
    else
        writeRow(run, BODY_NAMES[body], position, "      %4.1f\n\r", OBJECT_CODES[body], true);
}

void computeMoonRow(PlanetRunState& run) {
    writeRow(run, "Moon", moonRowPosition(run.date), "      %4.2f\n\r", MOON_OBJECT_CODE, true);
}

int computePlanetTable(PlanetRunState& run) {
    run.observer = 3;
    loadPlanetTheory(3);
    if (ioErrorFlag == 1) return stop(0);

    for (int body = 0; body <= 9; ++body) {
        if (body == Earth || run.slots[body] == DaySchedule::None) continue;
        listingPrintf(run.sink, "\n\n\r  %s\n\n\r", BODY_NAMES[body]);
        run.sink.write(body == Sun ? SUN_HEADING : PLANET_HEADING);
        if (body == Pluto) {
            // Pluto is referred to J2000.0, so its observer is the Earth of
            // record 0, the one record kept beside it.
            releaseAllPlanetTheory();
            run.observer = 0;
            loadPlanetTheory(0);
        } else {
            run.observer = 3;
            loadPlanetTheory(body);  // the Sun's rows do not use record 0
        }
        if (ioErrorFlag == 1) return stop(0);
        if (scheduledRows(run, run.slots[body], [&] { computePlanetRow(run, body); }) == DOS_KEY_ESC)
            return stop(DOS_KEY_ESC);
        if (body != Pluto) releasePlanetTheory(body);
    }
    releaseAllPlanetTheory();

    if (run.slots[MOON_SLOT] != DaySchedule::None) {
        run.sink.write(MOON_HEADING);
        loadPlanetTheory(3);
        if (ioErrorFlag == 1) return stop(0);
        if (scheduledRows(run, run.slots[MOON_SLOT], [&] { computeMoonRow(run); }) == DOS_KEY_ESC)
            return stop(DOS_KEY_ESC);
    }
    return stop(0);
}

RunOutcome runPlanets(const PlanetJob& job, ListingSink& sink) {
    bool anything = false;
    for (DaySchedule schedule : job.schedules) anything = anything || schedule != DaySchedule::None;
    if (!anything) {
        sink.message(10, 5, 1, NOTHING_LINES);
        return RunOutcome::NothingToCalculate;
    }

    PlanetRunState run{sink, {}, {job.year, 1, 1.0}};
    for (int i = 0; i < SCHEDULE_SLOTS; ++i) run.slots[SLOT_OF_JOB_ENTRY[i]] = job.schedules[i];

    if (!writeStrHeader(run.output, job.fileName, PLANET_RUN_DESCRIPTION, planetRunRecordCount(job.schedules)))
        return failAtStart(sink, 10, 5);

    sink.begin(RUN_PANEL_LINE);
    const int key = computePlanetTable(run);
    return finishRun(key, run.output, sink);
}

void runPlanets() {
    ScreenListing screen;
    runPlanets(planetJob, screen);
}

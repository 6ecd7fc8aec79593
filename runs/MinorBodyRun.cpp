#include "runs/MinorBodyRun.h"

#include <cmath>
#include <string>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Geocentric.h"
#include "astro/Magnitude.h"
#include "astro/TheoryStore.h"
#include "console/DeviceError.h"
#include "runs/Sexagesimal.h"

namespace {

constexpr int MONTHS = 6;
constexpr int DAYS[10] = {1, 4, 7, 10, 13, 16, 19, 22, 25, 28};

const char* const HEADING = "  Astrometric J2000.0           RA              DEC           Magnitude\n\n\r";

double length(const RectCoord& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

double centuriesOf(const CalendarDate& date) { return julianCenturies(julianDay(date)); }

void sharedAngles(OrbitElements& elements, const MinorBodyShared& shared) {
    elements.inclination = shared.inclination * DEGREE_TO_RAD;
    elements.node = shared.node * DEGREE_TO_RAD;
    elements.argPerihelion = shared.perihelionArg * DEGREE_TO_RAD;
}

}  // namespace

OrbitElements minorPlanetElements(const MinorPlanetJob& job, const MinorBodyShared& shared) {
    OrbitElements elements{};
    elements.epoch = centuriesOf(job.epoch);
    elements.eccentricity = job.eccentricity;
    elements.meanAnomaly = job.meanAnomaly * DEGREE_TO_RAD;
    elements.semiMajorAxis = job.semiMajorAxis;
    elements.meanMotion = GAUSS_K / (job.semiMajorAxis * std::sqrt(job.semiMajorAxis));
    elements.magnitudeFirst = job.magnitudeH;
    elements.magnitudeSecond = job.magnitudeG;
    sharedAngles(elements, shared);
    return elements;
}

OrbitElements cometElements(const CometJob& job, const MinorBodyShared& shared) {
    OrbitElements elements{};
    elements.epoch = centuriesOf(job.perihelionDate);
    elements.eccentricity = job.eccentricity;
    elements.meanAnomaly = 0.0;
    elements.perihelionDistance = job.perihelionDistance;
    if (job.eccentricity < 1.0) {
        elements.semiMajorAxis = job.perihelionDistance / (1.0 - job.eccentricity);
        elements.meanMotion = GAUSS_K / (elements.semiMajorAxis * std::sqrt(elements.semiMajorAxis));
    }
    elements.magnitudeFirst = job.magnitudeG;
    elements.magnitudeSecond = job.magnitudeK;
    sharedAngles(elements, shared);
    return elements;
}

void advanceMonth(std::int16_t& year, std::int16_t& month) {
    if (month < 12) {
        ++month;
        return;
    }
    month = 1;
    if (year < 9999) ++year;
}

RowPosition minorBodyRowPosition(const CalendarDate& date, const OrbitElements& elements, const OrbitFrame& frame,
                                 bool comet) {
    const double T = centuriesOf(date);
    RectCoord sun{};
    sunRectJ2000(T, sun);
    RectCoord body{};
    positionFromElements(T, elements, frame, body);
    SphericalCoord geo{};
    geocentricFromRect(body, sun, geo);

    // One light-time step; the Sun stays where it was at T.
    const double lightTimeT = T - geo.radius * LIGHT_TIME_PER_AU;
    positionFromElements(lightTimeT, elements, frame, body);
    geocentricFromRect(body, sun, geo);

    const double r = length(body);
    double magnitude;
    if (comet) {
        magnitude = cometMagnitude(geo.radius, r, elements.magnitudeFirst, elements.magnitudeSecond);
    } else {
        const double beta = phaseAngleFromSides(r, length(sun), geo.radius);
        magnitude = minorPlanetMagnitude(geo.radius, r, beta, elements.magnitudeFirst, elements.magnitudeSecond);
    }
    return RowPosition{geo.longitude, geo.latitude, magnitude};
}

void computeMinorBodyRow(MinorBodyRunState& run) {
    const RowPosition position = minorBodyRowPosition(run.date, run.elements, run.frame, run.comet);
    const std::string date = minorBodyDateText(static_cast<int>(run.date.day), monthNames[run.date.month], run.date.year);
    listingPrintf(run.sink, "  %s              ", date.c_str());
    run.sink.write(rightAscensionText(position.rightAscension, 6));
    run.sink.write("      ");
    run.sink.write(declinationText(position.declination, 5));
    listingPrintf(run.sink, "      %4.1f\n\r", position.magnitude);
    writeStrRecord(run.output, makePositionRecord(run.name, date, position.magnitude, position.rightAscension,
                                                  position.declination, MINOR_BODY_OBJECT_CODE));
}

int computeMinorBodyTable(MinorBodyRunState& run) {
    run.date = CalendarDate{run.startYear, run.startMonth, 1.0};
    prepareOrbitFrame(run.elements, J2000_OBLIQUITY, run.frame);
    loadPlanetTheory(0);
    // Without the Earth of record 0 every position would be wrong.
    if (ioErrorFlag == 1) return 0;
    run.sink.write(HEADING);
    for (int month = 0; month < MONTHS; ++month) {
        if (month > 0) advanceMonth(run.date.year, run.date.month);
        for (int day : DAYS) {
            if (run.sink.abortRequested()) return DOS_KEY_ESC;
            run.date.day = day;
            // A failed write does not stop the table; the run sees the flag
            // after the last position and discards the file then.
            computeMinorBodyRow(run);
        }
    }
    return 0;
}

RunOutcome runMinorBody(int comet, const MinorPlanetJob& minorPlanet, const CometJob& cometJob,
                        const MinorBodyShared& shared, ListingSink& sink) {
    MinorBodyRunState run{sink, {}};
    run.comet = comet != 0;
    run.elements = run.comet ? cometElements(cometJob, shared) : minorPlanetElements(minorPlanet, shared);
    run.name = run.comet ? cometJob.name : minorPlanet.name;
    run.startYear = shared.startYear;
    run.startMonth = shared.startMonth;
    const char* fileName = run.comet ? cometJob.fileName : minorPlanet.fileName;

    if (!writeStrHeader(run.output, fileName, run.comet ? COMET_RUN_DESCRIPTION : MINOR_PLANET_RUN_DESCRIPTION, 60))
        return failAtStart(sink, 10, 4);

    sink.begin(RUN_PANEL_LINE);
    const int key = computeMinorBodyTable(run);
    releaseAllPlanetTheory();
    return finishRun(key, run.output, sink);
}

void runMinorBody(int comet) {
    ScreenListing screen;
    runMinorBody(comet, minorPlanetJob, cometJob, minorBodyShared, screen);
}

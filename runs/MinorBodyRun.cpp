#include "runs/MinorBodyRun.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Geocentric.h"
#include "astro/Magnitude.h"
#include "astro/Numeric.h"
#include "astro/TheoryPosition.h"
#include "runs/Sexagesimal.h"

namespace {

struct MinorBodyRunState {
    ListingSink& sink;
    StrOutput output;
    OrbitElements elements{};
    OrbitFrame frame{};
    TableEnd end{};
    // The encoded records of the rows listed so far, written at once after
    // the last one.
    std::vector<std::uint8_t> records{};
    bool comet = false;
    const char* name = "";
    std::int16_t startYear = 0;
    std::int16_t startMonth = 1;
};

constexpr int MONTHS = 6;

// The month after (year, month): January of the next year after December,
// but never past the year 9999.
void advanceMonth(std::int16_t& year, std::int16_t& month) {
    if (month < 12) {
        ++month;
        return;
    }
    month = 1;
    if (year < 9999) ++year;
}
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


RowPosition minorBodyRowPosition(const PlanetTheory& earth, const CalendarDate& date, const OrbitElements& elements, const OrbitFrame& frame,
                                 bool comet) {
    const double T = centuriesOf(date);
    RectCoord sun{};
    sunRectJ2000(earth, T, sun);
    return minorBodyRowPositionFromSun(T, sun, elements, frame, comet);
}

RowPosition minorBodyRowPositionFromSun(double T, const RectCoord& sun, const OrbitElements& elements,
                                        const OrbitFrame& frame, bool comet) {
    RectCoord body{};
    positionFromElements(T, elements, frame, body);
    // Only the distance of the geometric position is used: it is taken as
    // geocentricFromRect takes it, without the two angles it would add.
    const double xi = body.x + sun.x, eta = body.y + sun.y, zeta = body.z + sun.z;
    const double delta = std::sqrt(xi * xi + eta * eta + zeta * zeta);

    // One light-time step; the Sun stays where it was at T.
    const double lightTimeT = T - delta * LIGHT_TIME_PER_AU;
    positionFromElements(lightTimeT, elements, frame, body);
    SphericalCoord geo{};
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

MinorBodyDates minorBodyRunDates(std::int16_t startYear, std::int16_t startMonth) {
    MinorBodyDates dates{};
    CalendarDate date{startYear, startMonth, 1.0};
    std::size_t k = 0;
    for (int month = 0; month < MONTHS; ++month) {
        if (month > 0) advanceMonth(date.year, date.month);
        for (int day : DAYS) {
            date.day = day;
            dates[k++] = date;
        }
    }
    return dates;
}

double minorBodyCenturies(const CalendarDate& date) { return centuriesOf(date); }

void minorBodySuns(const TheoryRecord& earth, std::span<const double> T, std::span<RectCoord> sun, SeriesPath path) {
    std::vector<SphericalCoord> positions(T.size());
    recordPositionsForDates(earth, T, positions, path);
    for (std::size_t k = 0; k < T.size(); ++k) {
        // geocentricSun and sunRectJ2000 step by step, so the vector never
        // differs from theirs.
        RectCoord ecliptic{};
        sphericalToRect(sunFromEarth(positions[k]), ecliptic);
        vsopEclipticToFk5(ecliptic, sun[k]);
    }
}

std::string minorBodyDateText(const CalendarDate& date) {
    return minorBodyDateText(static_cast<int>(date.day), monthNames[date.month], date.year);
}

PositionRecord minorBodyRecord(const char* name, const CalendarDate& date, const RowPosition& position) {
    return makePositionRecord(name, minorBodyDateText(date), position.magnitude, position.rightAscension,
                              position.declination, MINOR_BODY_OBJECT_CODE);
}

namespace {

void computeMinorBodyRow(MinorBodyRunState& run, std::size_t k, const CalendarDate& date, double T,
                         const RectCoord& sun) {
    const RowPosition position = minorBodyRowPositionFromSun(T, sun, run.elements, run.frame, run.comet);
    if (run.sink.showsText()) {
        const std::string text = minorBodyDateText(date);
        listingPrintf(run.sink, "  %s              ", text.c_str());
        run.sink.write(rightAscensionText(position.rightAscension, 6));
        run.sink.write("      ");
        run.sink.write(declinationText(position.declination, 5));
        listingPrintf(run.sink, "      %4.1f\n\r", position.magnitude);
    }
    const auto bytes = encodePositionRecord(minorBodyRecord(run.name, date, position));
    std::memcpy(run.records.data() + k * STR_RECORD_BYTES, bytes.data(), bytes.size());
}

// The table, until its last row or Esc.
void computeMinorBodyTable(MinorBodyRunState& run, const TheoryFiles& files) {
    prepareOrbitFrame(run.elements, J2000_OBLIQUITY, run.frame);
    TheoryRecordLoad loaded = files.loadRecord(0);
    // Without the Earth of record 0 every position would be wrong.
    if (loaded.problem) {
        showTheoryNotice(run.sink, loaded.problem);
        run.end.theory = loaded.problem;
        return;
    }
    const MinorBodyDates dates = minorBodyRunDates(run.startYear, run.startMonth);
    std::array<double, MINOR_BODY_POSITIONS> T{};
    for (std::size_t k = 0; k < dates.size(); ++k) T[k] = centuriesOf(dates[k]);
    // All sixty Suns in one pass over record 0's terms, the dates in the
    // vector lanes, rather than one pass per row.
    std::array<RectCoord, MINOR_BODY_POSITIONS> sun{};
    minorBodySuns(*loaded.record, T, sun);
    run.records.resize(dates.size() * STR_RECORD_BYTES);
    if (run.sink.showsText()) run.sink.write(HEADING);
    for (std::size_t k = 0; k < dates.size(); ++k) {
        if (run.sink.abortRequested()) {
            run.end.aborted = true;
            return;
        }
        computeMinorBodyRow(run, k, dates[k], T[k], sun[k]);
    }
}

RunResult runMinorBody(bool comet, const OrbitElements& elements, const char* name, const char* fileName,
                       const MinorBodyShared& shared, const TheoryFiles& theory, ListingSink& sink) {
    MinorBodyRunState run{sink, {}};
    run.comet = comet;
    run.elements = elements;
    run.name = name;
    run.startYear = shared.startYear;
    run.startMonth = shared.startMonth;

    if (!writeStrHeader(run.output, fileName, comet ? COMET_RUN_DESCRIPTION : MINOR_PLANET_RUN_DESCRIPTION,
                        MINOR_BODY_POSITIONS, theory.folder()))
        return failAtStart(isTheoryFileName(fileName, theory.folder()));

    sink.begin(RUN_PANEL_LINE);
    computeMinorBodyTable(run, theory);
    // The records go in one write once the last row is listed; a failed
    // write leaves the listing whole and the run reports it after the rows.
    if (!run.end.aborted && !run.end.theory && !writeStrRecords(run.output, run.records)) run.end.writeFailed = true;
    return finishRun(run.end, run.output, sink, MINOR_BODY_POSITIONS);
}

}  // namespace

RunResult runMinorPlanet(const MinorPlanetJob& job, const MinorBodyShared& shared, const TheoryFiles& theory,
                         ListingSink& sink) {
    return runMinorBody(false, minorPlanetElements(job, shared), job.name, job.fileName, shared, theory, sink);
}

RunResult runComet(const CometJob& job, const MinorBodyShared& shared, const TheoryFiles& theory, ListingSink& sink) {
    return runMinorBody(true, cometElements(job, shared), job.name, job.fileName, shared, theory, sink);
}

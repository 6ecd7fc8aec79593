#include "runs/MinorBodyRun.h"

#include <algorithm>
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
#include "runs/TaskGraph.h"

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

// Dates a task takes at once: one block of the series' eight lanes.
constexpr std::size_t CHUNK_DATES = 8;
constexpr int MAX_THREADS = 8;

// The table, until its last row or Esc. The Suns, positions, records and
// row texts are computed on threads a block of dates at a time; this thread
// lists the rows in order as their blocks are done.
void computeMinorBodyTable(MinorBodyRunState& run, const TheoryFiles& files, const PlanetRunOptions& options) {
    prepareOrbitFrame(run.elements, J2000_OBLIQUITY, run.frame);
    TheoryRecordLoad loaded = files.loadRecord(0);
    // Without the Earth of record 0 every position would be wrong.
    if (loaded.problem) {
        showTheoryNotice(run.sink, loaded.problem);
        run.end.theory = loaded.problem;
        return;
    }
    const TheoryRecord& earth = *loaded.record;
    const bool showText = run.sink.showsText();
    const MinorBodyDates dates = minorBodyRunDates(run.startYear, run.startMonth);
    std::array<double, MINOR_BODY_POSITIONS> T{};
    for (std::size_t k = 0; k < dates.size(); ++k) T[k] = centuriesOf(dates[k]);
    std::array<RectCoord, MINOR_BODY_POSITIONS> sun{};
    std::vector<std::string> text(showText ? dates.size() : 0);
    run.records.resize(dates.size() * STR_RECORD_BYTES);

    auto rows = [&](std::size_t begin, std::size_t end) {
        minorBodySuns(earth, std::span<const double>(T).subspan(begin, end - begin),
                      std::span<RectCoord>(sun).subspan(begin, end - begin), options.path);
        for (std::size_t k = begin; k < end; ++k) {
            const RowPosition position =
                minorBodyRowPositionFromSun(T[k], sun[k], run.elements, run.frame, run.comet);
            const auto bytes = encodePositionRecord(minorBodyRecord(run.name, dates[k], position));
            std::memcpy(run.records.data() + k * STR_RECORD_BYTES, bytes.data(), bytes.size());
            if (showText) text[k] = listingRowText("  " + minorBodyDateText(dates[k]), position, "      %4.1f\n\r", true);
        }
    };
    // Last of what the tasks use, so that leaving early cancels and joins
    // them before the rest goes.
    TaskGraph graph;
    std::vector<int> tasks;
    for (std::size_t begin = 0; begin < dates.size(); begin += CHUNK_DATES) {
        const std::size_t end = std::min(dates.size(), begin + CHUNK_DATES);
        tasks.push_back(graph.add([&rows, begin, end] { rows(begin, end); }));
    }
    graph.start(options.threads > 0 ? options.threads
                                    : std::min(static_cast<int>(tasks.size()), runThreads(MAX_THREADS)));

    if (showText) run.sink.write(HEADING);
    for (std::size_t k = 0; k < dates.size(); ++k) {
        if (run.sink.abortRequested()) {
            graph.cancel();
            run.end.aborted = true;
            return;
        }
        if (k % CHUNK_DATES == 0) graph.waitFor(tasks[k / CHUNK_DATES]);
        if (showText) run.sink.write(text[k]);
    }
}

RunResult runMinorBody(bool comet, const OrbitElements& elements, const char* name, const char* fileName,
                       const MinorBodyShared& shared, const TheoryFiles& theory, ListingSink& sink,
                       const PlanetRunOptions& options) {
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
    computeMinorBodyTable(run, theory, options);
    // The records go in one write once the last row is listed; a failed
    // write leaves the listing whole and the run reports it after the rows.
    if (!run.end.aborted && !run.end.theory && !writeStrRecords(run.output, run.records)) run.end.writeFailed = true;
    return finishRun(run.end, run.output, sink, MINOR_BODY_POSITIONS);
}

}  // namespace

RunResult runMinorPlanet(const MinorPlanetJob& job, const MinorBodyShared& shared, const TheoryFiles& theory,
                         ListingSink& sink, const PlanetRunOptions& options) {
    return runMinorBody(false, minorPlanetElements(job, shared), job.name, job.fileName, shared, theory, sink,
                        options);
}

RunResult runComet(const CometJob& job, const MinorBodyShared& shared, const TheoryFiles& theory, ListingSink& sink,
                   const PlanetRunOptions& options) {
    return runMinorBody(true, cometElements(job, shared), job.name, job.fileName, shared, theory, sink, options);
}

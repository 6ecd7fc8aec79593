#include "runs/MinorBodyRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Geocentric.h"
#include "astro/MinorBodyPosition.h"
#include "astro/Numeric.h"
#include "astro/TheoryPosition.h"
#include "runs/Sexagesimal.h"
#include "runs/TaskGraph.h"

namespace {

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
    const MinorBodySighting s = minorBodySighting(T, sun, elements, frame, comet);
    return RowPosition{s.rightAscension, s.declination, s.magnitude};
}

void minorBodyRowPositions(std::span<const double> T, std::span<const RectCoord> sun, const OrbitElements& elements,
                           const OrbitFrame& frame, bool comet, std::span<RowPosition> out, SeriesPath path) {
    std::vector<MinorBodyRequest> requests(T.size());
    for (std::size_t k = 0; k < T.size(); ++k) requests[k] = MinorBodyRequest{&elements, &frame, comet, T[k], sun[k]};
    std::vector<MinorBodySighting> sightings(T.size());
    minorBodySightings(requests, sightings, path);
    for (std::size_t k = 0; k < T.size(); ++k)
        out[k] = RowPosition{sightings[k].rightAscension, sightings[k].declination, sightings[k].magnitude};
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
// Measured on the 60-row run: the caller lists while four threads compute
// the eight blocks in two rounds; waking more costs about what they save.
constexpr int MAX_THREADS = 5;

// What one body's table computes, as tasks: record 0's load, then blocks of
// dates (the Suns, the positions, the records and the row texts). The
// caller's thread lists the rows in order as their blocks are done.
class MinorBodyWork {
public:
    MinorBodyWork(bool comet, const OrbitElements& elements, const char* name, const MinorBodyShared& shared,
                  const TheoryFiles& files, const PlanetRunOptions& options, bool showText,
                  const RunSchedule* schedule)
        : elements_(elements), comet_(comet), name_(name), bodyName_(options.bodyName), showText_(showText),
          path_(options.path), schedule_(schedule) {
        prepareOrbitFrame(elements_, J2000_OBLIQUITY, frame_);
        if (schedule_) {
            for (const ScheduledDate& date : schedule_->dates) {
                dates_.push_back(date.label);
                T_.push_back(date.T);
            }
        } else {
            const MinorBodyDates sixty = minorBodyRunDates(shared.startYear, shared.startMonth);
            dates_.assign(sixty.begin(), sixty.end());
            for (const CalendarDate& date : dates_) T_.push_back(centuriesOf(date));
        }
        sun_.resize(dates_.size());
        if (showText_) text_.resize(dates_.size());
        records.resize(dates_.size() * STR_RECORD_BYTES);

        load_ = graph_.add([this, &files] { loaded_ = files.loadRecord(0); });
        for (std::size_t begin = 0; begin < dates_.size(); begin += CHUNK_DATES) {
            const std::size_t end = std::min(dates_.size(), begin + CHUNK_DATES);
            blocks_.push_back(graph_.add([this, begin, end] { rows(begin, end); }, {load_}));
        }
        threads_ = options.threads > 0 ? options.threads
                                       : std::min(static_cast<int>(blocks_.size()), runThreads(MAX_THREADS));
    }

    // Before the output file is opened: the helpers read the theory and
    // compute the first blocks while the caller opens the file and writes
    // the header. Nothing they do shows unless the header is written; with
    // one thread the theory is read after it, at the first wait.
    void start() { graph_.start(threads_); }

    // The table to the sink, until its last row or Esc; how it ended.
    TableEnd computeMinorBodyTable(ListingSink& sink) {
        TableEnd end;
        graph_.waitFor(load_);
        // Without the Earth of record 0 every position would be wrong.
        if (loaded_.problem) {
            graph_.cancel();
            showTheoryNotice(sink, loaded_.problem);
            end.theory = loaded_.problem;
            return end;
        }
        if (showText_ && !bodyName_.empty()) sink.write("  " + bodyName_ + "\n\n\r");
        if (showText_ && schedule_)
            sink.write(scheduledHeading(schedule_->headingLabel, schedule_->timeWidth, "Magnitude", false));
        else if (showText_)
            sink.write(HEADING);
        for (std::size_t k = 0; k < dates_.size(); ++k) {
            if (sink.abortRequested()) {
                graph_.cancel();
                end.aborted = true;
                return end;
            }
            if (k % CHUNK_DATES == 0) graph_.waitForOnly(blocks_[k / CHUNK_DATES]);
            if (showText_) sink.write(text_[k]);
        }
        return end;
    }

    // The file that the run's file replaced is freed on a pool thread when
    // the run has threads: freeing its blocks takes longer than anything
    // the run still does after the rename.
    bool releasesLater() const { return threads_ > 1; }
    void releaseLater(ReplacedFile& replaced) const {
        if (!replaced) return;
        auto held = std::make_shared<ReplacedFile>(std::move(replaced));
        runInBackground([held] { held->release(); });
    }

    // The encoded records of the rows, in their order.
    std::vector<std::uint8_t> records;
    int count() const { return static_cast<int>(dates_.size()); }

private:
    void rows(std::size_t begin, std::size_t end) {
        const TheoryRecord* earth = loaded_.record.get();
        if (earth == nullptr) return;   // the table stops at the notice
        minorBodySuns(*earth, std::span<const double>(T_).subspan(begin, end - begin),
                      std::span<RectCoord>(sun_).subspan(begin, end - begin), path_);
        const std::size_t n = end - begin;
        // From a site the Sun is seen from there: the geocentric vector less
        // the observer's place, which makes the rows topocentric.
        std::array<RectCoord, CHUNK_DATES> sun;
        for (std::size_t k = begin; k < end; ++k) {
            sun[k - begin] = sun_[k];
            if (schedule_ && !schedule_->observer.empty()) {
                sun[k - begin].x -= schedule_->observer[k].x;
                sun[k - begin].y -= schedule_->observer[k].y;
                sun[k - begin].z -= schedule_->observer[k].z;
            }
        }
        std::array<RowPosition, CHUNK_DATES> positions;
        minorBodyRowPositions(std::span<const double>(T_).subspan(begin, n), std::span<const RectCoord>(sun).first(n),
                              elements_, frame_, comet_, std::span<RowPosition>(positions).first(n), path_);
        for (std::size_t k = begin; k < end; ++k) {
            const RowPosition& position = positions[k - begin];
            const auto bytes = encodePositionRecord(minorBodyRecord(name_, dates_[k], position));
            std::memcpy(records.data() + k * STR_RECORD_BYTES, bytes.data(), bytes.size());
            if (showText_)
                text_[k] = listingRowText(
                    "  " + (schedule_ ? minorBodyDateText(schedule_->dates[k].shown) + schedule_->dates[k].time
                                      : minorBodyDateText(dates_[k])),
                    position, 1);
        }
    }

    OrbitElements elements_;
    OrbitFrame frame_{};
    bool comet_;
    const char* name_;
    std::string bodyName_;
    bool showText_;
    SeriesPath path_;
    const RunSchedule* schedule_;
    std::vector<CalendarDate> dates_;
    std::vector<double> T_;
    std::vector<RectCoord> sun_;
    std::vector<std::string> text_;
    TheoryRecordLoad loaded_;
    int load_ = -1;
    std::vector<int> blocks_;
    int threads_ = 1;
    // Last, so its threads are joined before anything they use goes.
    TaskGraph graph_;
};

RunResult runMinorBody(bool comet, const OrbitElements& elements, const char* name, const char* fileName,
                       const MinorBodyShared& shared, const TheoryFiles& theory, ListingSink& sink,
                       const PlanetRunOptions& options, const RunSchedule* schedule) {
    MinorBodyWork work(comet, elements, name, shared, theory, options, sink.showsText(), schedule);
    work.start();
    StrOutput output;
    const char* const* description =
        schedule ? schedule->description : comet ? COMET_RUN_DESCRIPTION : MINOR_PLANET_RUN_DESCRIPTION;
    if (!writeStrHeader(output, fileName, description, static_cast<std::int16_t>(work.count()), theory.folder()))
        return failAtStart(isTheoryFileName(fileName, theory.folder()));

    output.keepReplaced = work.releasesLater();
    sink.begin(RUN_PANEL_LINE);
    TableEnd end = work.computeMinorBodyTable(sink);
    if (!end.aborted && !end.theory) sink.listed();
    // The records go in one write once the last row is listed; a failed
    // write leaves the listing whole and the run reports it after the rows.
    if (!end.aborted && !end.theory && !writeStrRecords(output, work.records)) end.writeFailed = true;
    const RunResult result = finishRun(end, output, sink, work.count());
    work.releaseLater(output.replaced);
    return result;
}

}  // namespace

RunResult runMinorPlanet(const MinorPlanetJob& job, const MinorBodyShared& shared, const TheoryFiles& theory,
                         ListingSink& sink, const PlanetRunOptions& options, const RunSchedule* schedule) {
    return runMinorBody(false, minorPlanetElements(job, shared), job.name, options.outputPath ? options.outputPath : job.fileName, shared, theory, sink,
                        options, schedule);
}

RunResult runComet(const CometJob& job, const MinorBodyShared& shared, const TheoryFiles& theory, ListingSink& sink,
                   const PlanetRunOptions& options, const RunSchedule* schedule) {
    return runMinorBody(true, cometElements(job, shared), job.name, options.outputPath ? options.outputPath : job.fileName, shared, theory, sink, options,
                        schedule);
}

#include "runs/PlanetRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Geocentric.h"
#include "astro/Magnitude.h"
#include "astro/Obliquity.h"
#include "astro/Pluto.h"
#include "astro/Precession.h"
#include "astro/SaturnRing.h"
#include "astro/SeriesForDates.h"
#include "astro/TheoryPosition.h"
#include "astro/Numeric.h"
#include "observer/ObserverFrame.h"
#include "runs/Sexagesimal.h"
#include "runs/TaskGraph.h"

const char* const BODY_NAMES[10] = {"Sun",    "Mercury", "Venus",  "Earth",   "Mars",
                                    "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};

namespace {

constexpr int MOON_SLOT = 3;
// The body of the Moon's table, which has no BodyIndex.
constexpr int MOON = -1;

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

}  // namespace

std::int16_t planetRunRecordCount(const DaySchedule (&schedules)[SCHEDULE_SLOTS]) {
    int count = 0;
    for (DaySchedule schedule : schedules) count += 12 * daysPerMonth(schedule);
    return static_cast<std::int16_t>(count);
}

int scheduledPlanetRecordCount(const DaySchedule (&schedules)[SCHEDULE_SLOTS], std::size_t dateCount) {
    int bodies = 0;
    for (DaySchedule schedule : schedules) bodies += schedule != DaySchedule::None ? 1 : 0;
    return bodies * static_cast<int>(dateCount);
}

double roundMagnitude(double magnitude) { return std::floor(magnitude * 10.0 + 0.5) / 10.0; }

double lightTimeDate(double T, const SphericalCoord& helio, const SphericalCoord& earth) {
    SphericalCoord geo{};
    geocentricFromSpherical(helio, earth, geo);
    // One light-time step; the Earth stays where it was at T.
    return T - geo.radius * LIGHT_TIME_PER_AU;
}

RowPosition planetRowFromPositions(int body, double T, const SphericalCoord& helioAtLightTime,
                                   const SphericalCoord& earth) {
    const double epsilon = body == Pluto ? J2000_OBLIQUITY : meanObliquity(T);
    SphericalCoord geo{};
    geocentricFromSpherical(helioAtLightTime, earth, geo);

    double magnitude = 0.0;
    if (body != Sun) {
        const SphericalCoord& helio = helioAtLightTime;
        SaturnRingAspect ring{0.0, 0.0};
        if (body == Saturn) ring = saturnRing(T, helio, geo);
        const double k = illuminatedFractionFromSides(helio.radius, earth.radius, geo.radius);
        const double phase = arccosine(2.0 * k - 1.0);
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

RowPosition planetRowPosition(const PlanetTheory& theory, int body, const CalendarDate& date, int observer) {
    const double T = julianCenturies(julianDay(date));
    SphericalCoord helio{0.0, 0.0, 0.0};
    SphericalCoord earth{};
    heliocentricPlanet(theory, observer, T, earth);
    if (body != Sun) {
        heliocentricPlanet(theory, body, T, helio);
        heliocentricPlanet(theory, body, lightTimeDate(T, helio, earth), helio);
    }
    return planetRowFromPositions(body, T, helio, earth);
}

std::string listingRowText(std::string_view date, const RowPosition& position, int lastColumnDecimals) {
    // Room for a row of sane values in one allocation.
    constexpr std::size_t ROW_ROOM = 96;
    std::string text;
    text.reserve(ROW_ROOM);
    text.append(date);
    text += "              ";
    appendRightAscensionText(text, position.rightAscension, 6);
    text += "      ";
    appendDeclinationText(text, position.declination, 5);
    if (lastColumnDecimals >= 0) {
        // The column and the row's end were printed into 256 bytes at once,
        // and what did not fit (only an absurd value) was cut.
        constexpr std::size_t END_LIMIT = 255;
        const std::size_t start = text.size();
        text += "      ";
        char number[FIXED_TEXT_CAPACITY];
        text.append(number, fixedText(number, position.magnitude, 4, lastColumnDecimals));
        text += "\n\r";
        if (text.size() - start > END_LIMIT) text.resize(start + END_LIMIT);
    } else {
        text += "\n\r";
    }
    return text;
}

namespace {

// Dates a task takes at once: one whole block of the widest series path
// (four AVX-512 vectors of eight dates; two AVX2 blocks, four baseline ones).
// Forty left a block of one vector behind, the slowest kind: the whole
// one-thread run took 3 % longer.
constexpr std::size_t CHUNK_DATES = 32;

// One scheduled date of a table, at 0h, or a date of a run's schedule.
struct TableDate {
    std::int16_t month;
    std::int16_t day;
    double T;
    int dateText = -1;   // among the run's date texts
    int earth = -1;      // among the Earth's positions of the table's record
};

// A record of the theory, loaded by a task of its own once for the run.
struct RecordLoad {
    int task = -1;
    TheoryRecordLoad loaded;
};

// The Earth of one record at every date that needs it.
struct EarthPositions {
    std::vector<double> T;
    std::vector<SphericalCoord> position;
    int at[13][29];   // index into T by month and day; -1 for none
    std::vector<int> tasks;

    EarthPositions() {
        for (auto& month : at)
            for (int& index : month) index = -1;
    }
    const SphericalCoord& of(const TableDate& date) const { return position[static_cast<std::size_t>(date.earth)]; }
};

// Some consecutive rows of a table and the tasks that compute them.
struct RowChunk {
    std::size_t begin;
    std::size_t end;
    int task = -1;
};

// The rows of one body, or of the Moon, in the run's order.
struct Table {
    int body;       // BodyIndex, or MOON
    int record;     // the record loaded below its heading
    int observer;   // the Earth's record: 3, or 0 for Pluto
    std::vector<TableDate> dates;
    std::vector<double> T;                // of the dates
    std::size_t firstRow = 0;             // among the run's records
    std::vector<SphericalCoord> helio;    // at T, then at T'
    std::vector<double> lightTime;        // T'
    std::vector<std::string> text;        // the listing rows, when shown
    std::vector<RowChunk> chunks;
};

// Everything one run computes, as tasks; the caller's thread lists the rows
// table after table as their chunks are done.
class PlanetRunWork {
public:
    PlanetRunWork(const PlanetJob& job, const TheoryFiles& files, const DaySchedule (&slots)[10],
                  const PlanetRunOptions& options, bool showText, std::size_t recordCount,
                  const RunSchedule* schedule)
        : year_(job.year), files_(files), path_(options.path), showText_(showText), schedule_(schedule) {
        for (auto& month : dateTextAt_)
            for (int& index : month) index = -1;
        records.resize(recordCount * STR_RECORD_BYTES);
        planTables(slots);
        const int pieces = addTasks();
        graph_.start(options.threads > 0 ? options.threads : std::min(pieces, runThreads(MAX_THREADS)));
    }

    // Headings and rows to the sink in the run's order, the keyboard polled
    // after every row; how the table ended.
    TableEnd computePlanetTable(ListingSink& sink) {
        TableEnd end;
        if (!loaded(sink, 3, end)) return end;
        for (Table& table : tables_) {
            if (showText_ && schedule_) {
                const std::size_t extra = schedule_->timeWidth;
                if (table.body == MOON) {
                    sink.write(scheduledHeading("Moon", extra, "Phase", true));
                } else {
                    listingPrintf(sink, "\n\n\r  %s\n\n\r", BODY_NAMES[table.body]);
                    sink.write(scheduledHeading(schedule_->headingLabel, extra, table.body == Sun ? "" : "Magnitude",
                                                false));
                }
            } else if (showText_) {
                if (table.body == MOON) {
                    sink.write(MOON_HEADING);
                } else {
                    listingPrintf(sink, "\n\n\r  %s\n\n\r", BODY_NAMES[table.body]);
                    sink.write(table.body == Sun ? SUN_HEADING : PLANET_HEADING);
                }
            }
            if (!loaded(sink, table.record, end)) return end;
            for (const RowChunk& chunk : table.chunks) {
                graph_.waitFor(chunk.task);
                for (std::size_t j = chunk.begin; j < chunk.end; ++j) {
                    if (showText_) sink.write(table.text[j]);
                    if (sink.abortRequested()) {
                        graph_.cancel();
                        end.aborted = true;
                        return end;
                    }
                }
            }
        }
        return end;
    }

    // The encoded records of every row, in the run's order.
    std::vector<std::uint8_t> records;

private:
    static constexpr int MAX_THREADS = 10;

    void planTables(const DaySchedule (&slots)[10]) {
        std::size_t row = 0;
        auto addTable = [&](int body, DaySchedule schedule) {
            Table table;
            table.body = body;
            table.record = body == MOON ? 3 : body == Pluto ? 0 : body;   // the Sun's is record 0
            table.observer = body == Pluto ? 0 : 3;
            if (schedule_) {
                // Every body takes every date of the schedule (of a year's,
                // those of its own days); the Earth's positions and the
                // texts are the schedule's, by index.
                const std::int16_t* days = scheduleDays[static_cast<int>(schedule)];
                const auto takes = [&](const CalendarDate& label) {
                    if (!schedule_->byBodyDays) return true;
                    for (int i = 0; i < 10 && days[i] != 0; ++i)
                        if (days[i] == static_cast<std::int16_t>(label.day)) return true;
                    return false;
                };
                for (std::size_t k = 0; k < schedule_->dates.size(); ++k) {
                    const ScheduledDate& d = schedule_->dates[k];
                    if (!takes(d.label)) continue;
                    table.dates.push_back({d.label.month, static_cast<std::int16_t>(d.label.day), d.T,
                                           static_cast<int>(k), static_cast<int>(k)});
                    table.T.push_back(d.T);
                }
            } else {
                const std::int16_t* days = scheduleDays[static_cast<int>(schedule)];
                for (std::int16_t month = 1; month <= 12; ++month)
                    for (int i = 0; i < 10 && days[i] != 0; ++i)
                        table.dates.push_back({month, days[i],
                                               julianCenturies(julianDay({year_, month, static_cast<double>(days[i])}))});
            }
            for (TableDate& date : table.dates) {
                if (schedule_) break;
                table.T.push_back(date.T);
                // The tables share their dates: each text is made once.
                int& text = dateTextAt_[date.month][date.day];
                if (text < 0) {
                    text = static_cast<int>(dateTexts_.size());
                    dateTexts_.push_back(planetRunDateText(date.day, monthNames[date.month], year_));
                }
                date.dateText = text;
            }
            table.firstRow = row;
            row += table.dates.size();
            table.helio.assign(table.dates.size(), SphericalCoord{0.0, 0.0, 0.0});
            table.lightTime.assign(table.dates.size(), 0.0);
            if (showText_) table.text.resize(table.dates.size());
            EarthPositions& earth = earth_[table.observer == 0 ? 0 : 1];
            if (schedule_) {
                if (earth.T.empty())
                    for (const ScheduledDate& d : schedule_->dates) earth.T.push_back(d.T);
            } else {
                for (TableDate& date : table.dates) {
                    int& index = earth.at[date.month][date.day];
                    if (index < 0) {
                        index = static_cast<int>(earth.T.size());
                        earth.T.push_back(date.T);
                    }
                    date.earth = index;
                }
            }
            tables_.push_back(std::move(table));
        };
        if (schedule_) {
            for (const ScheduledDate& d : schedule_->dates) {
                dateTexts_.push_back(planetRunDateText(static_cast<int>(d.label.day), monthNames[d.label.month],
                                                       d.label.year));
                listedTexts_.push_back(planetRunDateText(static_cast<int>(d.shown.day), monthNames[d.shown.month],
                                                         d.shown.year) +
                                       d.time);
            }
        }
        for (int body = 0; body <= 9; ++body)
            if (body != Earth && slots[body] != DaySchedule::None) addTable(body, slots[body]);
        if (slots[MOON_SLOT] != DaySchedule::None) addTable(MOON, slots[MOON_SLOT]);
        for (EarthPositions& earth : earth_) earth.position.assign(earth.T.size(), SphericalCoord{0.0, 0.0, 0.0});
    }

    int loadTask(int record) {
        RecordLoad& load = loads_[record];
        if (load.task < 0)
            load.task = graph_.add([this, record] { loads_[record].loaded = files_.loadRecord(record); });
        return load.task;
    }

    const TheoryRecord* record(int number) const { return loads_[number].loaded.record.get(); }

    // The series of one record at the dates [begin, end) of T into out.
    void evaluate(int number, const std::vector<double>& T, std::vector<SphericalCoord>& out, std::size_t begin,
                  std::size_t end) const {
        const TheoryRecord* held = record(number);
        if (held == nullptr) return;   // the run stops at this record's table
        recordPositionsForDates(*held, std::span<const double>(T).subspan(begin, end - begin),
                                std::span<SphericalCoord>(out).subspan(begin, end - begin), path_);
    }

    // From a site every body is seen from the observer's heliocentric place:
    // the Earth's with the observer's offset in the record's frame (the
    // ecliptic of date for record 3, of J2000.0 for record 0).
    void seenFromSite(int number, std::vector<SphericalCoord>& positions, std::size_t begin, std::size_t end) const {
        if (!schedule_ || schedule_->observer.empty()) return;
        for (std::size_t k = begin; k < end; ++k) {
            const RectCoord offset = number == 0 ? eclipticOfJ2000(schedule_->observer[k])
                                                 : eclipticOfDate(schedule_->observer[k],
                                                                  J2000_JD + schedule_->dates[k].T * DAYS_PER_JULIAN_CENTURY);
            RectCoord e{};
            sphericalToRect(positions[k], e);
            rectToSpherical({e.x + offset.x, e.y + offset.y, e.z + offset.z}, positions[k]);
        }
    }

    // The tasks of the whole run; how many of them compute (the loads aside).
    int addTasks() {
        loadTask(3);   // first, like the run's first load
        for (const Table& table : tables_) loadTask(table.record);
        for (int e = 0; e < 2; ++e) {
            EarthPositions& earth = earth_[e];
            const int number = e == 0 ? 0 : 3;
            for (std::size_t begin = 0; begin < earth.T.size(); begin += CHUNK_DATES) {
                const std::size_t end = std::min(earth.T.size(), begin + CHUNK_DATES);
                earth.tasks.push_back(graph_.add(
                    [this, &earth, number, begin, end] {
                        evaluate(number, earth.T, earth.position, begin, end);
                        seenFromSite(number, earth.position, begin, end);
                    },
                    {loadTask(number)}));
            }
        }
        for (Table& table : tables_) {
            for (std::size_t begin = 0; begin < table.dates.size(); begin += CHUNK_DATES) {
                RowChunk chunk{begin, std::min(table.dates.size(), begin + CHUNK_DATES)};
                std::vector<int> after = earthOf(table).tasks;
                if (table.body != Sun && table.body != MOON)
                    after.push_back(
                        graph_.add([this, &table, chunk] { firstPass(table, chunk); }, {loadTask(table.record)}));
                chunk.task = graph_.add([this, &table, chunk] { rows(table, chunk); }, after);
                table.chunks.push_back(chunk);
            }
        }
        int loads = 0;
        for (const RecordLoad& load : loads_) loads += load.task >= 0 ? 1 : 0;
        return graph_.size() - loads;
    }

    // The body at T.
    void firstPass(Table& table, const RowChunk& chunk) {
        if (table.body == Pluto) {
            for (std::size_t j = chunk.begin; j < chunk.end; ++j) plutoPosition(table.dates[j].T, table.helio[j]);
            return;
        }
        evaluate(table.record, table.T, table.helio, chunk.begin, chunk.end);
    }

    // The body at T', then the rows: listing text and records.
    void rows(Table& table, const RowChunk& chunk) {
        const EarthPositions& earth = earthOf(table);
        if (table.body != Sun && table.body != MOON) {
            for (std::size_t j = chunk.begin; j < chunk.end; ++j)
                table.lightTime[j] = lightTimeDate(table.dates[j].T, table.helio[j], earth.of(table.dates[j]));
            if (table.body == Pluto) {
                for (std::size_t j = chunk.begin; j < chunk.end; ++j) plutoPosition(table.lightTime[j], table.helio[j]);
            } else {
                evaluate(table.record, table.lightTime, table.helio, chunk.begin, chunk.end);
            }
        }
        for (std::size_t j = chunk.begin; j < chunk.end; ++j) {
            if (table.body == MOON)
                computeMoonRow(table, j);
            else
                computePlanetRow(table, j);
        }
    }

    void computePlanetRow(Table& table, std::size_t j) {
        const TableDate& date = table.dates[j];
        const RowPosition position =
            planetRowFromPositions(table.body, date.T, table.helio[j], earthOf(table).of(date));
        keepRow(table, j, BODY_NAMES[table.body], position, table.body == Sun ? -1 : 1, OBJECT_CODES[table.body]);
    }

    void computeMoonRow(Table& table, std::size_t j) {
        const TableDate& date = table.dates[j];
        RowPosition position{};
        if (schedule_ && !schedule_->observer.empty()) {
            // The Earth's place holds the observer's offset already, so its
            // Sun is the observer's; the Moon loses the offset in kilometres.
            const RectCoord o = eclipticOfDate(schedule_->observer[static_cast<std::size_t>(date.earth)],
                                               J2000_JD + date.T * DAYS_PER_JULIAN_CENTURY);
            double distance = 0;
            position = moonRowSeenFrom(date.T, sunFromEarth(earthOf(table).of(date)),
                                       {o.x * KM_PER_AU, o.y * KM_PER_AU, o.z * KM_PER_AU}, distance);
        } else {
            position = moonRowFromSun(date.T, sunFromEarth(earthOf(table).of(date)));
        }
        keepRow(table, j, "Moon", position, 2, MOON_OBJECT_CODE);
    }

    // Row j's record in its place among the run's, and its listing text.
    // lastColumnDecimals: -1 for a row without the last column.
    void keepRow(Table& table, std::size_t j, const char* name, const RowPosition& position, int lastColumnDecimals,
                 std::int16_t objectCode) {
        const TableDate& date = table.dates[j];
        const std::string& dateText = dateTexts_[static_cast<std::size_t>(date.dateText)];
        const auto bytes = encodePositionRecord(makePositionRecord(name, dateText, position.magnitude,
                                                                   position.rightAscension, position.declination,
                                                                   objectCode));
        std::memcpy(records.data() + (table.firstRow + j) * STR_RECORD_BYTES, bytes.data(), bytes.size());
        if (showText_)
            table.text[j] = listingRowText(schedule_ ? listedTexts_[static_cast<std::size_t>(date.dateText)] : dateText,
                                           position, lastColumnDecimals);
    }

    const EarthPositions& earthOf(const Table& table) const { return earth_[table.observer == 0 ? 0 : 1]; }

    // Whether the record's load succeeded; the loader's notice shown and the
    // problem kept when not.
    bool loaded(ListingSink& sink, int number, TableEnd& end) {
        graph_.waitFor(loads_[number].task);
        const TheoryProblem& problem = loads_[number].loaded.problem;
        if (!problem) return true;
        graph_.cancel();
        showTheoryNotice(sink, problem);
        end.theory = problem;
        return false;
    }

    std::int16_t year_;
    const TheoryFiles& files_;
    SeriesPath path_;
    bool showText_;
    const RunSchedule* schedule_;
    std::vector<Table> tables_;
    std::vector<std::string> dateTexts_;
    std::vector<std::string> listedTexts_;   // with a schedule: the listing's, by date
    int dateTextAt_[13][32];   // index into dateTexts_ by month and day; -1 for none
    RecordLoad loads_[THEORY_RECORDS];
    EarthPositions earth_[2];   // records 0 and 3
    // Last, so its threads are joined before anything they use goes.
    TaskGraph graph_;
};

}  // namespace

RunResult runPlanets(const PlanetJob& job, const TheoryFiles& theory, ListingSink& sink,
                     const PlanetRunOptions& options, const RunSchedule* schedule) {
    bool anything = false;
    for (DaySchedule schedule : job.schedules) anything = anything || schedule != DaySchedule::None;
    if (!anything) {
        RunResult result;
        result.outcome = RunOutcome::Refused;
        result.refusal = RunRefusal::NothingToCalculate;
        return result;
    }

    // Schedules by BodyIndex, the Moon's in the Earth's slot 3.
    DaySchedule slots[10] = {};
    for (int i = 0; i < SCHEDULE_SLOTS; ++i) slots[SLOT_OF_JOB_ENTRY[i]] = job.schedules[i];

    const std::int16_t records =
        schedule && !schedule->byBodyDays
            ? static_cast<std::int16_t>(scheduledPlanetRecordCount(job.schedules, schedule->dates.size()))
            : planetRunRecordCount(job.schedules);
    TableEnd end;
    StrOutput output;
    {
        // The threads compute while this one opens the file and draws the
        // run's screen; a file that cannot be opened cancels them unseen.
        PlanetRunWork work(job, theory, slots, options, sink.showsText(), static_cast<std::size_t>(records), schedule);
        const char* path = options.outputPath ? options.outputPath : job.fileName;
        if (!writeStrHeader(output, path, schedule ? schedule->description : PLANET_RUN_DESCRIPTION, records,
                            theory.folder()))
            return failAtStart(isTheoryFileName(path, theory.folder()));
        sink.begin(RUN_PANEL_LINE);
        end = work.computePlanetTable(sink);
        if (!end.aborted && !end.theory) sink.listed();
        // The records go in one write once the last row is listed.
        if (!end.aborted && !end.theory && !writeStrRecords(output, work.records)) end.writeFailed = true;
    }
    return finishRun(end, output, sink, records);
}

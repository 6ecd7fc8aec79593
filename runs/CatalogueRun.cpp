#include "runs/CatalogueRun.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Geocentric.h"
#include "astro/MinorBodyPosition.h"
#include "astro/Orbit.h"
#include "system/DeviceError.h"
#include "system/FileIO.h"
#include "jobs/CatalogueIdentity.h"
#include "jobs/CatalogueLine.h"
#include "runs/MinorBodyRun.h"
#include "runs/StrFile.h"

namespace {

using Positions = std::vector<RowPosition>;

// A magnitude bound is kept this far from the limit: the job rounds H to its
// field (a tenth for two-digit values) and the bound takes the line's own.
constexpr double BOUND_MARGIN = 0.25;
// Bodies computed in one go when their records are written: their positions
// are held until then.
constexpr std::size_t WRITE_CHUNK = 1024;
// Bodies computed together, one date of them at a time in the vector lanes.
constexpr std::size_t BODIES_AT_ONCE = 64;
// Lines handed to a body thread at once, and batches waiting at most.
constexpr std::size_t CANDIDATE_BATCH = 64;
constexpr std::size_t BATCHES_WAITING_PER_THREAD = 4;

// The dates of the run (the job's sixty, or a schedule's) with the Sun of
// each as the observer sees it, shared by every body.
struct RunSky {
    std::vector<CalendarDate> dates;
    std::vector<double> T;
    std::vector<RectCoord> sun;
    const RunSchedule* schedule = nullptr;
    // With --min-elongation: how far from the Sun a date must find a body to count for --brighter (degrees).
    double minElongation = 0;
    std::size_t size() const { return dates.size(); }
    double earthNearest = 0;  // the least and the greatest distance of the Earth from the Sun
    double earthFarthest = 0;
    double middleJd = 0;
};

RunSky skyOf(const TheoryRecord& earth, const MinorBodyShared& shared, const RunSchedule* schedule,
             SeriesPath path) {
    RunSky sky;
    sky.schedule = schedule;
    if (schedule) {
        for (const ScheduledDate& date : schedule->dates) {
            sky.dates.push_back(date.label);
            sky.T.push_back(date.T);
        }
    } else {
        const MinorBodyDates sixty = minorBodyRunDates(shared.startYear, shared.startMonth);
        sky.dates.assign(sixty.begin(), sixty.end());
        for (const CalendarDate& date : sky.dates) sky.T.push_back(minorBodyCenturies(date));
    }
    sky.sun.resize(sky.size());
    sky.earthNearest = INFINITY;
    minorBodySuns(earth, sky.T, sky.sun, path);
    if (schedule && !schedule->observer.empty()) {
        // Seen from a site: the Sun's vector less the observer's place.
        for (std::size_t k = 0; k < sky.size(); ++k) {
            sky.sun[k].x -= schedule->observer[k].x;
            sky.sun[k].y -= schedule->observer[k].y;
            sky.sun[k].z -= schedule->observer[k].z;
        }
    }
    for (std::size_t k = 0; k < sky.size(); ++k) {
        const RectCoord& s = sky.sun[k];
        const double R = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        sky.earthNearest = std::min(sky.earthNearest, R);
        sky.earthFarthest = std::max(sky.earthFarthest, R);
    }
    sky.middleJd = (julianDay(sky.dates.front()) + julianDay(sky.dates.back())) / 2;
    return sky;
}

// A body as its run computes it: the job its line fills in.
struct BodyOrbit {
    OrbitElements elements{};
    OrbitFrame frame{};
    bool comet = false;
    std::string name;
    CalendarDate epochOrPerihelion{};
};

// The line read into the job exactly as --mpc reads it; false if the line is
// refused (the catalogue reader has checked it, so this does not happen).
bool orbitOf(std::string_view line, MpcLineKind kind, const JobSettings& base, BodyOrbit& orbit) {
    JobSettings jobs = base;
    orbit.comet = kind == MpcLineKind::Comet;
    const MpcFill fill = orbit.comet ? fillFromCometLine(line, jobs) : fillFromMinorPlanetLine(line, jobs);
    if (!fill.accepted) return false;
    if (orbit.comet) {
        orbit.elements = cometElements(jobs.comet, jobs.minorBodyShared);
        orbit.name = jobs.comet.name;
        orbit.epochOrPerihelion = jobs.comet.perihelionDate;
    } else {
        orbit.elements = minorPlanetElements(jobs.minorPlanet, jobs.minorBodyShared);
        orbit.name = jobs.minorPlanet.name;
        orbit.epochOrPerihelion = jobs.minorPlanet.epoch;
    }
    prepareOrbitFrame(orbit.elements, J2000_OBLIQUITY, orbit.frame);
    return true;
}

// The positions of bodies at every date of the run, one date of many bodies
// in the vector lanes at a time: positions[i] those of orbits[i] wherever
// read[i] is set, each bit for bit what minorBodyRowPositionFromSun gives.
void computePositions(std::span<const BodyOrbit> orbits, std::span<const char> read, const RunSky& sky,
                      std::span<Positions> positions, SeriesPath path) {
    std::vector<std::size_t> bodies;
    for (std::size_t i = 0; i < orbits.size(); ++i)
        if (read[i]) bodies.push_back(i);
    const std::size_t n = bodies.size();
    const std::size_t dates = sky.size();
    std::vector<MinorBodyRequest> requests(n * dates);
    for (std::size_t k = 0; k < dates; ++k) {
        for (std::size_t b = 0; b < n; ++b) {
            const BodyOrbit& orbit = orbits[bodies[b]];
            requests[k * n + b] = MinorBodyRequest{&orbit.elements, &orbit.frame, orbit.comet, sky.T[k], sky.sun[k]};
        }
    }
    std::vector<MinorBodySighting> sightings(requests.size());
    minorBodySightings(requests, sightings, path);
    for (const std::size_t b : bodies) positions[b].resize(dates);
    for (std::size_t k = 0; k < dates; ++k) {
        for (std::size_t b = 0; b < n; ++b) {
            const MinorBodySighting& s = sightings[k * n + b];
            positions[bodies[b]][k] = RowPosition{s.rightAscension, s.declination, s.magnitude};
        }
    }
}

double angleBetween(const RectCoord& a, double ra, double dec) {
    const double length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const double cosAngle = (a.x * cosine(dec) * cosine(ra) + a.y * cosine(dec) * sine(ra) +
                             a.z * sine(dec)) / length;
    return arccosine(std::clamp(cosAngle, -1.0, 1.0)) * DEGREES_PER_RADIAN;
}

// The date a body is brightest on, among those it stands at least the
// run's least elongation from the Sun (every date without one); none when it
// never stands that far, which --brighter then never takes.
std::optional<std::size_t> brightestDate(const Positions& positions, const RunSky& sky, bool farFromTheSun = true) {
    std::optional<std::size_t> brightest;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        if (farFromTheSun && sky.minElongation > 0 &&
            angleBetween(sky.sun[k], positions[k].rightAscension, positions[k].declination) < sky.minElongation)
            continue;
        if (!brightest || positions[k].magnitude < positions[*brightest].magnitude) brightest = k;
    }
    return brightest;
}

// Whether a minor planet's orbit keeps it fainter than limit on every date:
// at distance r from the Sun and delta from the Earth its magnitude is at
// least H + 5 log10(r delta) (the phase term of the H, G system never
// brightens it for G in 0..1, the only values the job takes), with r at
// least q and delta at least the gap between the orbit's span of distances
// and the Earth's. An orbit that reaches the Earth's distance has no bound.
bool surelyFainter(const MpcMinorPlanet& elements, double defaultH, const RunSky& sky, double limit) {
    const double a = elements.semiMajorAxis, e = elements.eccentricity;
    const double q = a * (1 - e), Q = a * (1 + e);
    const double gap = std::max(q - sky.earthFarthest, sky.earthNearest - Q);
    if (!(gap > 0) || !(q > 0)) return false;
    const double H = elements.magnitudeH.value_or(defaultH);
    return H + 5 * logarithm10(q * gap) > limit + BOUND_MARGIN;
}

// A body that may be taken: its line, where it stands in the file, and with
// --brighter its brightest magnitude.
struct Candidate {
    long sequence = 0;
    long lineNumber = 0;
    std::string line;
    double brightest = 0;
};

bool brighterFirst(const Candidate& a, const Candidate& b) {
    return a.brightest < b.brightest || (a.brightest == b.brightest && a.sequence < b.sequence);
}

// The threads that compute bodies: as many as the options say, or all cores
// but the reader's.
unsigned bodyThreads(const PlanetRunOptions& options) {
    if (options.threads > 0) return static_cast<unsigned>(options.threads);
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 16u);
}

// The bodies that --brighter asks about, computed on threads while the file
// is still being read. Each thread keeps what passes; with a limit only the
// brightest that many, without one (one file) no more than the file takes.
class BrightnessSearch {
public:
    BrightnessSearch(MpcLineKind kind, const JobSettings& jobs, const RunSky& sky, double limit, std::size_t keep,
                     const PlanetRunOptions& options)
        : kind_(kind), jobs_(jobs), sky_(sky), limit_(limit), keep_(keep), path_(options.path),
          kept_(bodyThreads(options)) {
        for (unsigned k = 0; k < kept_.size(); ++k) threads_.emplace_back([this, k] { work(kept_[k]); });
    }
    ~BrightnessSearch() { finish(); }

    void add(Candidate candidate) {
        batch_.push_back(std::move(candidate));
        if (batch_.size() >= CANDIDATE_BATCH) flush();
    }

    // Waits for the last body; the candidates that passed and were kept.
    std::vector<Candidate> finish() {
        flush();
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
        std::vector<Candidate> all;
        for (std::vector<Candidate>& kept : kept_) {
            std::move(kept.begin(), kept.end(), std::back_inserter(all));
            kept.clear();
        }
        return all;
    }
    long passed() const { return passed_.load(); }

private:
    void flush() {
        if (batch_.empty()) return;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.size() < BATCHES_WAITING_PER_THREAD * kept_.size(); });
        queue_.push_back(std::move(batch_));
        batch_.clear();
        lock.unlock();
        changed_.notify_all();
    }

    void work(std::vector<Candidate>& kept) {
        std::vector<BodyOrbit> orbits;
        std::vector<char> read;
        std::vector<Positions> positions;
        for (;;) {
            std::vector<Candidate> batch;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return done_ || !queue_.empty(); });
                if (queue_.empty()) return;
                batch = std::move(queue_.front());
                queue_.pop_front();
            }
            changed_.notify_all();
            orbits.assign(batch.size(), BodyOrbit{});
            read.assign(batch.size(), 0);
            positions.resize(batch.size());
            for (std::size_t i = 0; i < batch.size(); ++i) read[i] = orbitOf(batch[i].line, kind_, jobs_, orbits[i]);
            computePositions(orbits, read, sky_, positions, path_);
            for (std::size_t i = 0; i < batch.size(); ++i) {
                if (!read[i]) continue;
                const std::optional<std::size_t> date = brightestDate(positions[i], sky_);
                if (!date) continue;
                const double brightest = positions[i][*date].magnitude;
                if (!(brightest <= limit_)) continue;
                batch[i].brightest = brightest;
                ++passed_;
                keep(kept, std::move(batch[i]));
            }
        }
    }

    // With a limit the thread keeps the brightest keep_ as a heap whose top
    // is the faintest of them.
    void keep(std::vector<Candidate>& kept, Candidate candidate) {
        if (kept.size() < keep_) {
            kept.push_back(std::move(candidate));
            std::push_heap(kept.begin(), kept.end(), brighterFirst);
        } else if (brighterFirst(candidate, kept.front())) {
            std::pop_heap(kept.begin(), kept.end(), brighterFirst);
            kept.back() = std::move(candidate);
            std::push_heap(kept.begin(), kept.end(), brighterFirst);
        }
    }

    MpcLineKind kind_;
    const JobSettings& jobs_;
    const RunSky& sky_;
    double limit_;
    std::size_t keep_;
    SeriesPath path_;
    std::vector<std::vector<Candidate>> kept_;  // one for each thread
    std::vector<std::thread> threads_;
    std::vector<Candidate> batch_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<Candidate>> queue_;
    bool done_ = false;
    std::atomic<long> passed_{0};
};

// f(i) for i in 0..count on the body threads.
template <typename F>
void forEachOnThreads(std::size_t count, const PlanetRunOptions& options, F f) {
    const std::size_t threads = std::min<std::size_t>(bodyThreads(options), count);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) f(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1)) < count;) f(i);
        });
    }
    for (std::thread& thread : pool) thread.join();
}

std::string isoDate(const CalendarDate& date) {
    char text[40];
    const double whole = std::floor(date.day);
    if (date.day == whole) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, static_cast<int>(whole));
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%09.6f", date.year, date.month, date.day);
        // Trailing zeros of the fraction say nothing.
        std::string trimmed = text;
        trimmed.erase(trimmed.find_last_not_of('0') + 1);
        return trimmed;
    }
    return text;
}

// The row of a computed body: its extremes, its elongation and whether its
// elements are fit for the run.
CatalogueBodyRow rowOf(const Candidate& body, MpcLineKind kind, const BodyOrbit& orbit, const Positions& positions,
                       const RunSky& sky) {
    CatalogueBodyRow row;
    row.lineNumber = body.lineNumber;
    row.designation = identifyCatalogueLine(body.line, kind).designation;
    row.name = orbit.name;
    const CatalogueIdentity identity = identifyCatalogueLine(body.line, kind);
    row.wholeName = !identity.readable.empty() ? identity.readable : identity.designation;
    // A body taken without --brighter may never stand far enough from the
    // Sun: its row then gives its brightest date of all.
    const std::size_t brightest = brightestDate(positions, sky).value_or(*brightestDate(positions, sky, false));
    row.faintest = positions[0].magnitude;
    for (std::size_t k = 0; k < positions.size(); ++k) row.faintest = std::max(row.faintest, positions[k].magnitude);
    row.brightest = positions[brightest].magnitude;
    row.brightestDate = sky.dates[brightest];
    row.brightestRa = positions[brightest].rightAscension;
    row.brightestDec = positions[brightest].declination;
    row.elongation = angleBetween(sky.sun[brightest], row.brightestRa, row.brightestDec);

    char text[160];
    if (kind == MpcLineKind::MinorPlanet) {
        row.epoch = isoDate(orbit.epochOrPerihelion);
        row.ageDays = sky.middleJd - julianDay(orbit.epochOrPerihelion);
        // Elements dated long after the run are as far off as old ones.
        if (std::fabs(*row.ageDays) > STALE_ELEMENTS_DAYS) {
            std::snprintf(text, sizeof text,
                          "elements %.0f days %s the run's middle: positions may be off by arcminutes or more; "
                          "use fresh elements",
                          std::fabs(*row.ageDays), *row.ageDays > 0 ? "before" : "after");
            row.warning = text;
        }
    } else if (std::optional<MpcDate> epoch = cometElementsEpoch(body.line)) {
        const CalendarDate date{static_cast<std::int16_t>(epoch->year), static_cast<std::int16_t>(epoch->month),
                                epoch->day};
        row.epoch = isoDate(date);
        row.ageDays = sky.middleJd - julianDay(date);
        const double apart = julianDay(orbit.epochOrPerihelion) - julianDay(date);
        if (std::fabs(apart) > STALE_ELEMENTS_DAYS) {
            std::snprintf(text, sizeof text,
                          "perihelion %.0f days %s the elements' epoch: positions may be off by arcminutes or more; "
                          "use fresh elements",
                          std::fabs(apart), apart > 0 ? "after" : "before");
            row.warning = text;
        }
    }
    return row;
}

// Split file names already given in this run, so that two bodies of one
// designation do not write one file.
std::string uniqueName(std::set<std::string>& used, const std::string& folder, const std::string& designation) {
    const std::string base = splitFileName(designation);
    std::string name = base;
    const std::string stem = base.substr(0, base.size() - 4);  // without ".str"
    for (int k = 2; !used.insert(name).second; ++k) name = stem + "-" + std::to_string(k) + ".str";
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
}

class RunWriter {
public:
    RunWriter(MpcLineKind kind, const TheoryFiles& theory, const RunSky& sky) : kind_(kind), theory_(theory), sky_(sky) {}
    ~RunWriter() { discardStrFile(out_); }

    bool open(const std::string& name, long bodies) {
        const char* const* description = sky_.schedule ? sky_.schedule->description
                                         : kind_ == MpcLineKind::Comet ? COMET_RUN_DESCRIPTION
                                                                        : MINOR_PLANET_RUN_DESCRIPTION;
        return writeStrHeader(out_, name.c_str(), description,
                              static_cast<std::int16_t>(bodies * static_cast<long>(sky_.size())), theory_.folder());
    }
    bool write(const std::string& label, const RunSky& sky, const Positions& positions) {
        for (std::size_t k = 0; k < sky.size(); ++k) {
            if (!writeStrRecord(out_, minorBodyRecord(label.c_str(), sky.dates[k], positions[k]))) return false;
        }
        return true;
    }
    bool close() { return writeStrClosing(out_); }

private:
    MpcLineKind kind_;
    const TheoryFiles& theory_;
    const RunSky& sky_;
    StrOutput out_;
};

// Computes the chosen bodies and writes their records; fills the rows.
bool writeBodies(const std::vector<Candidate>& chosen, MpcLineKind kind, const JobSettings& jobs,
                 const char* outputName, const CatalogueRequest& request, const TheoryFiles& theory,
                 const RunSky& sky, const PlanetRunOptions& options, CatalogueRunResult& result) {
    const bool split = !request.splitFolder.empty();
    RunWriter one(kind, theory, sky);
    if (!split && !one.open(outputName, static_cast<long>(chosen.size()))) {
        result.failedFile = outputName;
        return false;
    }
    // A folder the run made is removed again if no file of it could be made.
    struct MadeFolder {
        std::string path;
        bool made = false;
        ~MadeFolder() {
            std::error_code ignored;
            if (made && std::filesystem::is_empty(path, ignored)) std::filesystem::remove(path, ignored);
        }
    } folder{request.splitFolder};
    if (split) {
        std::error_code ignored;
        folder.made = std::filesystem::create_directory(request.splitFolder, ignored);
    }
    std::set<std::string> used;
    std::vector<BodyOrbit> orbits;
    std::vector<Positions> positions;
    for (std::size_t first = 0; first < chosen.size(); first += WRITE_CHUNK) {
        const std::size_t count = std::min(WRITE_CHUNK, chosen.size() - first);
        orbits.assign(count, BodyOrbit{});
        positions.resize(count);
        std::vector<char> read(count, 0);
        const std::size_t groups = (count + BODIES_AT_ONCE - 1) / BODIES_AT_ONCE;
        forEachOnThreads(groups, options, [&](std::size_t g) {
            const std::size_t begin = g * BODIES_AT_ONCE, end = std::min(count, begin + BODIES_AT_ONCE);
            for (std::size_t i = begin; i < end; ++i) read[i] = orbitOf(chosen[first + i].line, kind, jobs, orbits[i]);
            computePositions(std::span<const BodyOrbit>(orbits).subspan(begin, end - begin),
                             std::span<const char>(read).subspan(begin, end - begin), sky,
                             std::span<Positions>(positions).subspan(begin, end - begin), options.path);
        });
        for (std::size_t i = 0; i < count; ++i) {
            // The reader took the line with the same checks, so this cannot
            // happen; if it did, the header's count would be wrong.
            if (!read[i]) {
                result.failedFile = split ? request.splitFolder : outputName;
                return false;
            }
            CatalogueBodyRow row = rowOf(chosen[first + i], kind, orbits[i], positions[i], sky);
            if (split) {
                RunWriter own(kind, theory, sky);
                const std::string name = uniqueName(used, request.splitFolder, row.designation);
                if (!own.open(name, 1) || !own.write(orbits[i].name, sky, positions[i]) || !own.close()) {
                    result.failedFile = name;
                    return false;
                }
                row.fileName = name;
            } else {
                if (!one.write(orbits[i].name, sky, positions[i])) {
                    result.failedFile = outputName;
                    return false;
                }
                row.fileName = outputName;
            }
            result.records += static_cast<int>(sky.size());
            if (!row.warning.empty()) ++result.stale;
            result.bodies.push_back(std::move(row));
        }
    }
    if (!split && !one.close()) {
        result.failedFile = outputName;
        return false;
    }
    return true;
}

bool writeTable(FileHandle* file, const std::vector<CatalogueBodyRow>& rows) {
    const std::string csv = catalogueTableCsv(rows);
    if (!writeBlock(file, csv.data(), csv.size())) {
        discardReplacement(file);
        return false;
    }
    return commitReplacement(file);
}

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

}  // namespace

std::string splitFileName(const std::string& designation) {
    std::string name;
    for (char c : designation) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-') name += c;
        else if ((c == ' ' || c == '/') && !name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return (name.empty() ? "body" : name) + ".str";
}

std::string catalogueTableCsv(const std::vector<CatalogueBodyRow>& rows) {
    std::string csv =
        "designation,name,epoch,element_age_days,brightest_mag,brightest_date,brightest_ra_hours,brightest_dec_deg,"
        "faintest_mag,elongation_deg,warning\n";
    char number[64];
    for (const CatalogueBodyRow& row : rows) {
        csv += csvField(row.designation) + ',' + csvField(row.wholeName.empty() ? row.name : row.wholeName) + ',' +
               row.epoch + ',';
        if (row.ageDays) {
            std::snprintf(number, sizeof number, "%.1f", *row.ageDays);
            csv += number;
        }
        std::snprintf(number, sizeof number, ",%.2f,", row.brightest);
        csv += number + isoDate(row.brightestDate);
        std::snprintf(number, sizeof number, ",%.5f,%.4f,%.2f,%.1f,", row.brightestRa * HOURS_PER_RADIAN,
                      row.brightestDec * DEGREES_PER_RADIAN, row.faintest, row.elongation);
        csv += number + csvField(row.warning) + '\n';
    }
    return csv;
}

CatalogueRunResult runCatalogue(const CatalogueRequest& request, MpcLineKind kind, const JobSettings& jobs,
                                const char* outputName, const TheoryFiles& theory,
                                const CatalogueProgress& progress, const RunSchedule* schedule,
                                const PlanetRunOptions& options) {
    CatalogueRunResult result;
    TheoryRecordLoad loaded = theory.loadRecord(0);
    if (loaded.problem) {
        result.outcome = CatalogueRunOutcome::TheoryFailed;
        result.theory = loaded.problem;
        return result;
    }
    RunSky sky = skyOf(*loaded.record, jobs.minorBodyShared, schedule, options.path);
    if (request.minElongation) sky.minElongation = *request.minElongation;
    const bool minorPlanet = kind == MpcLineKind::MinorPlanet;
    const bool split = !request.splitFolder.empty();
    const std::size_t limit = request.limit > 0 ? static_cast<std::size_t>(request.limit) : SIZE_MAX;
    // Past what one file holds only the count matters: the run is refused.
    const std::size_t perFile = static_cast<std::size_t>(STR_RECORD_LIMIT) / std::max<std::size_t>(sky.size(), 1);
    const std::size_t keep = split ? limit : std::min<std::size_t>(limit, perFile + 1);

    std::vector<bool> matched(request.select.size(), false);
    std::vector<Candidate> chosen;
    std::optional<BrightnessSearch> search;
    if (request.brighter) search.emplace(kind, jobs, sky, *request.brighter, keep, options);
    long sequence = 0;

    result.read = readCatalogueFile(
        request.path, kind, request.strict,
        [&](const CatalogueBody& body) {
            if (!request.select.empty()) {
                const CatalogueIdentity identity = identifyCatalogueLine(body.line, kind);
                const int id = selectingCatalogueId(request.select, identity, minorPlanet);
                if (id < 0) return true;
                matched[static_cast<std::size_t>(id)] = true;
            }
            if (search) {
                if (minorPlanet && surelyFainter(std::get<MpcMinorPlanet>(body.parsed.elements),
                                                 jobs.minorPlanet.magnitudeH, sky, *request.brighter))
                    return true;
                search->add(Candidate{sequence++, body.lineNumber, std::string(body.line)});
                return true;
            }
            ++result.chosen;
            if (chosen.size() < keep) chosen.push_back(Candidate{sequence++, body.lineNumber, std::string(body.line)});
            return true;
        },
        progress);
    if (search) {
        chosen = search->finish();
        result.chosen = search->passed();
        std::sort(chosen.begin(), chosen.end(), brighterFirst);
    }
    for (std::size_t i = 0; i < matched.size(); ++i) {
        if (!matched[i]) result.unmatchedIds.push_back(request.select[i].text);
    }

    if (result.read.outcome == CatalogueOutcome::Refused) {
        result.outcome = CatalogueRunOutcome::Refused;
        return result;
    }
    if (result.read.outcome == CatalogueOutcome::Failed) {
        result.outcome = CatalogueRunOutcome::ReadFailed;
        return result;
    }
    if (chosen.size() > limit) chosen.resize(limit);
    const long taken = std::min<long>(result.chosen, static_cast<long>(std::min<std::size_t>(limit, LONG_MAX)));
    if (taken == 0) {
        result.outcome = CatalogueRunOutcome::NothingChosen;
        return result;
    }
    result.refusal = catalogueSizeRefusal(taken, split, static_cast<long>(sky.size()));
    if (!result.refusal.empty()) {
        result.outcome = CatalogueRunOutcome::TooMany;
        return result;
    }

    ioErrorFlag = 0;
    auto failed = [&](const std::string& name) {
        result.failedFile = name;
        ioErrorFlag = 0;
        result.outcome = CatalogueRunOutcome::WriteFailed;
        return result;
    };
    // The table is opened first, so that a name it may not take stops the
    // run before any position file is in place.
    FileHandle* table = nullptr;
    if (!request.tablePath.empty() && (table = openReplacement(request.tablePath.c_str())) == nullptr)
        return failed(request.tablePath);
    if (!writeBodies(chosen, kind, jobs, outputName, request, theory, sky, options, result)) {
        discardReplacement(table);
        return failed(result.failedFile);
    }
    if (table != nullptr && !writeTable(table, result.bodies)) return failed(request.tablePath);
    result.outcome = CatalogueRunOutcome::Completed;
    return result;
}

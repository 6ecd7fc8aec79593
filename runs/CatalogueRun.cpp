#include "runs/CatalogueRun.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <deque>
#include <exception>
#include <utility>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Geocentric.h"
#include "astro/MinorBodyPosition.h"
#include "astro/Orbit.h"
#include "system/DeviceError.h"
#include "system/FileIO.h"
#include "system/ReplacementGroup.h"
#include "jobs/CatalogueIdentity.h"
#include "jobs/CatalogueLine.h"
#include "jobs/CatalogueSelection.h"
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
    const MpcFill fill = fillFromCatalogueLine(line, kind, jobs);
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
        try {
            for (unsigned k = 0; k < kept_.size(); ++k) threads_.emplace_back([this, k] { guardedWork(kept_[k]); });
        } catch (const std::exception&) {
            // As many threads as the system starts; with none, the caller
            // computes each batch as it is added (its own kept_ is the last).
            if (threads_.empty()) {
                alone_ = true;
                done_ = true;
            }
        }
    }
    ~BrightnessSearch() { stop(true); }

    void add(Candidate candidate) {
        batch_.push_back(std::move(candidate));
        if (batch_.size() >= CANDIDATE_BATCH) flush();
    }

    // Waits for the last body; the candidates that passed and were kept.
    std::vector<Candidate> finish() {
        flush();
        stop(false);
        if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
        std::vector<Candidate> all;
        for (std::vector<Candidate>& kept : kept_) {
            std::move(kept.begin(), kept.end(), std::back_inserter(all));
            kept.clear();
        }
        return all;
    }
    long passed() const { return passed_.load(); }

private:
    // Ends the threads once the batches waiting are done, or at once.
    void stop(bool dropWaiting) {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            if (dropWaiting) queue_.clear();
        }
        changed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
    }

    void flush() {
        if (batch_.empty()) return;
        if (alone_) {
            queue_.push_back(std::move(batch_));
            batch_.clear();
            work(kept_.back());
            return;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return thrown_ || queue_.size() < BATCHES_WAITING_PER_THREAD * kept_.size(); });
        if (!thrown_) queue_.push_back(std::move(batch_));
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

    // A thread's work; what it throws (not enough memory, say) ends the
    // search and is thrown again by finish().
    void guardedWork(std::vector<Candidate>& kept) {
        try {
            work(kept);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!thrown_) thrown_ = std::current_exception();
            queue_.clear();
            done_ = true;
            changed_.notify_all();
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
    bool alone_ = false;  // no thread could be started
    std::exception_ptr thrown_;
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
    std::mutex failing;
    std::exception_ptr thrown;
    auto work = [&] {
        try {
            for (std::size_t i; (i = next.fetch_add(1)) < count;) f(i);
        } catch (...) {
            std::lock_guard lock(failing);
            if (!thrown) thrown = std::current_exception();
            next = count;
        }
    };
    std::vector<std::thread> pool;
    try {
        for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::exception&) {
        // The system starts no more threads (a memory limit): the caller
        // takes the rest with those it did start.
        work();
    }
    for (std::thread& thread : pool) thread.join();
    // Thrown on a thread (not enough memory, say), thrown again here.
    if (thrown) std::rethrow_exception(thrown);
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
    // Elements dated long after the run are as far off as old ones.
    auto warnOfAge = [&] {
        if (!(std::fabs(*row.ageDays) > STALE_ELEMENTS_DAYS)) return;
        std::snprintf(text, sizeof text,
                      "elements %.0f days %s the run's middle: positions may be off by arcminutes or more; "
                      "use fresh elements",
                      std::fabs(*row.ageDays), *row.ageDays > 0 ? "before" : "after");
        row.warning = text;
    };
    if (kind == MpcLineKind::MinorPlanet) {
        row.epoch = isoDate(orbit.epochOrPerihelion);
        row.ageDays = sky.middleJd - julianDay(orbit.epochOrPerihelion);
        warnOfAge();
    } else if (std::optional<MpcDate> epoch = cometElementsEpoch(body.line)) {
        const CalendarDate date{static_cast<std::int16_t>(epoch->year), static_cast<std::int16_t>(epoch->month),
                                epoch->day};
        row.epoch = isoDate(date);
        row.ageDays = sky.middleJd - julianDay(date);
        warnOfAge();
        const double apart = julianDay(orbit.epochOrPerihelion) - julianDay(date);
        if (row.warning.empty() && std::fabs(apart) > STALE_ELEMENTS_DAYS) {
            std::snprintf(text, sizeof text,
                          "perihelion %.0f days %s the elements' epoch: positions may be off by arcminutes or more; "
                          "use fresh elements",
                          std::fabs(apart), apart > 0 ? "after" : "before");
            row.warning = text;
        }
    }
    return row;
}

constexpr const char* TABLE_HEADER =
    "designation,name,epoch,element_age_days,brightest_mag,brightest_date,brightest_ra_hours,brightest_dec_deg,"
    "faintest_mag,elongation_deg,warning\n";

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

std::string tableRow(const CatalogueBodyRow& row) {
    char number[64];
    std::string csv = csvField(row.designation) + ',' + csvField(row.wholeName.empty() ? row.name : row.wholeName) +
                      ',' + row.epoch + ',';
    if (row.ageDays) {
        std::snprintf(number, sizeof number, "%.1f", *row.ageDays);
        csv += number;
    }
    std::snprintf(number, sizeof number, ",%.2f,", row.brightest);
    csv += number + isoDate(row.brightestDate);
    std::snprintf(number, sizeof number, ",%.5f,%.4f,%.2f,%.1f,", row.brightestRa * HOURS_PER_RADIAN,
                  row.brightestDec * DEGREES_PER_RADIAN, row.faintest, row.elongation);
    return csv + number + csvField(row.warning) + '\n';
}

// The files of a run, written as the bodies come and named together at the
// end (ReplacementGroup): the one position file or the folder of them, and
// the table. The position file's header, whose count is known only at the
// end, is written last.
class RunOutputs {
public:
    RunOutputs(MpcLineKind kind, const CatalogueRequest& request, const char* outputName, const TheoryFiles& theory,
               const RunSky& sky)
        : kind_(kind), request_(request), outputName_(outputName != nullptr ? outputName : ""), theory_(theory),
          sky_(sky) {}

    // Every target, before anything is read: false, with the failure in
    // result, when one may not be written.
    bool open(CatalogueRunResult& result) {
        if (!request_.splitFolder.empty()) {
            std::string refusal;
            folder_ = group_.addFolder(request_.splitFolder, refusal);
            if (folder_ == nullptr) return refused(result, request_.splitFolder, refusal);
        } else if (!(one_ = addFile(outputName_, result)) || !writeAll(one_, std::string(STR_HEADER_BYTES, '\0'))) {
            return failed(result, outputName_);
        }
        if (!request_.tablePath.empty()) {
            if (!(table_ = addFile(request_.tablePath, result))) return failed(result, request_.tablePath);
            tableText_ = TABLE_HEADER;
        }
        return true;
    }

    // One computed body: its records, its file name in the row, its table row.
    bool write(CatalogueBodyRow& row, const std::string& label, const RunSky& sky, const Positions& positions,
               CatalogueRunResult& result) {
        std::string records;
        records.reserve(STR_HEADER_BYTES + sky.size() * STR_RECORD_BYTES + STR_CLOSING_BYTES);
        if (folder_ != nullptr) records.append(headerOf(1));
        for (std::size_t k = 0; k < sky.size(); ++k) {
            const auto bytes = encodePositionRecord(minorBodyRecord(label.c_str(), sky.dates[k], positions[k]));
            records.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        if (folder_ != nullptr) {
            const auto closing = encodeStrClosing();
            records.append(reinterpret_cast<const char*>(closing.data()), closing.size());
            if (!writeSplitFile(row, records, result)) return false;
        } else {
            if (!writeAll(one_, records)) return failed(result, outputName_);
            row.fileName = outputName_;
        }
        ++bodies_;
        if (table_ != nullptr) {
            tableText_ += tableRow(row);
            if (tableText_.size() >= TABLE_BUFFER_BYTES && !flushTable(result)) return false;
        }
        return true;
    }

    // The position file's closing block and header, the table's last rows.
    bool complete(CatalogueRunResult& result) {
        if (table_ != nullptr && !flushTable(result)) return false;
        if (one_ == nullptr) return true;
        const auto closing = encodeStrClosing();
        if (!writeAll(one_, std::string(reinterpret_cast<const char*>(closing.data()), closing.size())) ||
            !seekTo(one_, 0) || !writeAll(one_, headerOf(bodies_)))
            return failed(result, outputName_);
        return true;
    }

    GroupCommit commit() { return group_.commit(); }

private:
    static constexpr std::size_t TABLE_BUFFER_BYTES = 1u << 16;
    // Split names seen with a number after them: where to try next.
    static constexpr std::size_t SUFFIXES_KEPT = 1u << 16;

    FileHandle* addFile(const std::string& name, CatalogueRunResult& result) {
        // A file of either theory name anywhere would be taken for the theory
        // by the next start that looks there.
        if (isTheoryFileName(name.c_str(), theory_.folder())) {
            refused(result, name, "it has the name of a planetary theory file (PLANETS.NDX or PLANETS.DAT)");
            return nullptr;
        }
        ioErrorFlag = 0;
        errno = 0;
        FileHandle* file = group_.addFile(name);
        if (file == nullptr) {
            const int error = errno;
            const std::string refusal = replacementRefusal(name.c_str());
            if (!refusal.empty()) refused(result, name, refusal);
            else failed(result, name, error);
        }
        return file;
    }

    std::string headerOf(long bodies) const {
        const char* const* description = sky_.schedule ? sky_.schedule->description
                                         : kind_ == MpcLineKind::Comet ? COMET_RUN_DESCRIPTION
                                                                        : MINOR_PLANET_RUN_DESCRIPTION;
        const auto header =
            encodeStrHeader(description, static_cast<std::int16_t>(bodies * static_cast<long>(sky_.size())));
        return std::string(reinterpret_cast<const char*>(header.data()), header.size());
    }

    static bool writeAll(FileHandle* file, const std::string& bytes) {
        return writeBlock(file, bytes.data(), bytes.size());
    }

    bool flushTable(CatalogueRunResult& result) {
        if (!writeAll(table_, tableText_)) return failed(result, request_.tablePath);
        tableText_.clear();
        return true;
    }

    // The body's file in the folder, under its designation's name, or the
    // first "-2", "-3"... after it that no earlier body of the run has.
    bool writeSplitFile(CatalogueBodyRow& row, const std::string& bytes, CatalogueRunResult& result) {
        const std::string base = splitFileName(row.designation);
        const std::string stem = base.substr(0, base.size() - 4);  // without ".str"
        const auto known = suffixes_.find(base);
        int suffix = known != suffixes_.end() ? known->second : 1;
        std::string refusal;
        for (;;) {
            const std::string name = suffix == 1 ? base : stem + "-" + std::to_string(suffix) + ".str";
            const std::string shown = request_.splitFolder +
                                      (request_.splitFolder.back() == '/' ? "" : "/") + name;
            bool taken = false;
            int error = 0;
            ioErrorFlag = 0;
            FileHandle* file = folder_->create(name, taken, refusal, error);
            if (taken) {
                ++suffix;
                continue;
            }
            if (file == nullptr) return refusal.empty() ? failed(result, shown, error) : refused(result, shown, refusal);
            if (!writeAll(file, bytes)) {
                const int writeError = lastDeviceError();
                folder_->finish(file, error);
                return failed(result, shown, writeError);
            }
            if (!folder_->finish(file, error)) return failed(result, shown, error);
            row.fileName = shown;
            break;
        }
        if (suffix > 1) {
            if (suffixes_.size() >= SUFFIXES_KEPT) suffixes_.clear();
            suffixes_[base] = suffix + 1;
        }
        return true;
    }

    static bool refused(CatalogueRunResult& result, const std::string& name, const std::string& refusal) {
        result.failedFile = name;
        result.failure = refusal;
        result.nameRefused = true;
        return false;
    }
    static bool failed(CatalogueRunResult& result, const std::string& name, int error = 0) {
        if (!result.failedFile.empty()) return false;
        result.failedFile = name;
        const int reason = error != 0 ? error : lastDeviceError();
        result.failure = reason != 0 ? std::strerror(reason) : "";
        return false;
    }

    MpcLineKind kind_;
    const CatalogueRequest& request_;
    std::string outputName_;
    const TheoryFiles& theory_;
    const RunSky& sky_;
    ReplacementGroup group_;
    FileHandle* one_ = nullptr;
    StagedFolder* folder_ = nullptr;
    FileHandle* table_ = nullptr;
    std::string tableText_;
    long bodies_ = 0;
    std::unordered_map<std::string, int> suffixes_;
};

// Computes bodies a chunk at a time and hands each, in order, to the files
// and to whoever takes the rows.
class BodyWriter {
public:
    BodyWriter(MpcLineKind kind, const JobSettings& jobs, const RunSky& sky, RunOutputs& outputs,
               CatalogueRowSink* rows, CatalogueRunResult& result, const PlanetRunOptions& options)
        : kind_(kind), jobs_(jobs), sky_(sky), outputs_(outputs), rows_(rows), result_(result), options_(options) {}

    // Takes a body; false once the run cannot go on (result says why).
    bool add(Candidate candidate) {
        pending_.push_back(std::move(candidate));
        return pending_.size() < WRITE_CHUNK || flush();
    }

    bool flush() {
        const std::size_t count = pending_.size();
        if (count == 0) return !stopped_;
        orbits_.assign(count, BodyOrbit{});
        positions_.resize(count);
        std::vector<char> read(count, 0);
        const std::size_t groups = (count + BODIES_AT_ONCE - 1) / BODIES_AT_ONCE;
        forEachOnThreads(groups, options_, [&](std::size_t g) {
            const std::size_t begin = g * BODIES_AT_ONCE, end = std::min(count, begin + BODIES_AT_ONCE);
            for (std::size_t i = begin; i < end; ++i) read[i] = orbitOf(pending_[i].line, kind_, jobs_, orbits_[i]);
            computePositions(std::span<const BodyOrbit>(orbits_).subspan(begin, end - begin),
                             std::span<const char>(read).subspan(begin, end - begin), sky_,
                             std::span<Positions>(positions_).subspan(begin, end - begin), options_.path);
        });
        for (std::size_t i = 0; i < count && !stopped_; ++i) {
            // The reader took the line with the same checks, so this cannot
            // happen; if it did, the header's count would be wrong.
            if (!read[i]) {
                result_.failedFile = pending_[i].line;
                result_.failure = "its line was read differently twice";
                stopped_ = true;
                break;
            }
            CatalogueBodyRow row = rowOf(pending_[i], kind_, orbits_[i], positions_[i], sky_);
            if (!outputs_.write(row, orbits_[i].name, sky_, positions_[i], result_)) {
                stopped_ = true;
                break;
            }
            result_.records += static_cast<int>(sky_.size());
            ++result_.written;
            if (!row.warning.empty()) ++result_.stale;
            if (rows_ == nullptr) {
                result_.bodies.push_back(std::move(row));
            } else if (!rows_->take(row)) {
                aborted_ = true;
                stopped_ = true;
            }
        }
        pending_.clear();
        return !stopped_;
    }

    bool aborted() const { return aborted_; }

private:
    MpcLineKind kind_;
    const JobSettings& jobs_;
    const RunSky& sky_;
    RunOutputs& outputs_;
    CatalogueRowSink* rows_;
    CatalogueRunResult& result_;
    PlanetRunOptions options_;
    std::vector<Candidate> pending_;
    std::vector<BodyOrbit> orbits_;
    std::vector<Positions> positions_;
    bool stopped_ = false;
    bool aborted_ = false;
};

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

bool isSplitFileName(std::string_view name) {
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".str") return false;
    for (char c : name.substr(0, name.size() - 4)) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_'))
            return false;
    }
    return true;
}

std::string catalogueTableCsv(const std::vector<CatalogueBodyRow>& rows) {
    std::string csv = TABLE_HEADER;
    for (const CatalogueBodyRow& row : rows) csv += tableRow(row);
    return csv;
}

CatalogueRunResult runCatalogue(const CatalogueRequest& request, MpcLineKind kind, const JobSettings& jobs,
                                const char* outputName, const TheoryFiles& theory,
                                const CatalogueProgress& progress, const RunSchedule* schedule,
                                CatalogueRowSink* rows, const PlanetRunOptions& options) {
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

    auto failed = [&](CatalogueRunOutcome outcome) {
        ioErrorFlag = 0;
        result.outcome = outcome;
        return result;
    };
    // The files first: a name that may not be written stops the run before
    // the catalogue is read.
    RunOutputs outputs(kind, request, outputName, theory, sky);
    if (!outputs.open(result)) return failed(CatalogueRunOutcome::WriteFailed);
    BodyWriter writer(kind, jobs, sky, outputs, rows, result, options);

    std::vector<bool> matched(request.select.size(), false);
    std::vector<Candidate> chosen;
    std::optional<BrightnessSearch> search;
    if (request.brighter) search.emplace(kind, jobs, sky, *request.brighter, keep, options);
    // One body a file, in the file's order: computed and written as the
    // file is read, none of them held.
    const bool streamed = split && !search;
    bool writing = true;
    long sequence = 0;

    result.read = readCatalogueFile(
        request.path, kind, request.strict,
        [&](const CatalogueBody& body) {
            if (!request.select.empty()) {
                const CatalogueIdentity identity = identifyCatalogueLine(body.line, kind);
                bool named = false;
                // Every ID that names the body has found it, not just the first.
                for (std::size_t i = 0; i < request.select.size(); ++i) {
                    if (catalogueIdMatches(request.select[i], identity, minorPlanet)) named = matched[i] = true;
                }
                if (!named) return true;
            }
            if (search) {
                if (minorPlanet && surelyFainter(std::get<MpcMinorPlanet>(body.parsed.elements),
                                                 jobs.minorPlanet.magnitudeH, sky, *request.brighter))
                    return true;
                search->add(Candidate{sequence++, body.lineNumber, std::string(body.line)});
                return true;
            }
            ++result.chosen;
            if (streamed) {
                if (static_cast<std::size_t>(result.chosen) <= limit)
                    writing = writer.add(Candidate{sequence++, body.lineNumber, std::string(body.line)});
                return writing;
            }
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

    if (!writing) return failed(writer.aborted() ? CatalogueRunOutcome::Aborted : CatalogueRunOutcome::WriteFailed);
    if (result.read.outcome == CatalogueOutcome::Refused) return failed(CatalogueRunOutcome::Refused);
    if (result.read.outcome == CatalogueOutcome::Failed) return failed(CatalogueRunOutcome::ReadFailed);
    if (chosen.size() > limit) chosen.resize(limit);
    const long taken = std::min<long>(result.chosen, static_cast<long>(std::min<std::size_t>(limit, LONG_MAX)));
    if (taken == 0) return failed(CatalogueRunOutcome::NothingChosen);
    result.refusal = catalogueSizeRefusal(taken, split, static_cast<long>(sky.size()));
    if (!result.refusal.empty()) return failed(CatalogueRunOutcome::TooMany);

    for (Candidate& candidate : chosen) {
        if (!writer.add(std::move(candidate))) break;
    }
    chosen.clear();
    if (!writer.flush() || !outputs.complete(result))
        return failed(writer.aborted() ? CatalogueRunOutcome::Aborted : CatalogueRunOutcome::WriteFailed);
    if (rows != nullptr && !rows->delivered()) return failed(CatalogueRunOutcome::Aborted);
    result.commit = outputs.commit();
    if (!result.commit.complete) {
        result.failedFile = result.commit.failedName;
        result.failure = result.commit.error != 0 ? std::strerror(result.commit.error) : "";
        return failed(CatalogueRunOutcome::WriteFailed);
    }
    result.outcome = CatalogueRunOutcome::Completed;
    return result;
}

#include "runs/TonightList.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "jobs/CatalogueIdentity.h"
#include "jobs/CatalogueLine.h"
#include "runs/BrightnessBound.h"
#include "runs/CatalogueRun.h"
#include "runs/MinorBodyRun.h"

namespace {

// The bound is kept this far from the limit: the job rounds H, g and k to
// their fields, and the bound takes the line's own values.
constexpr double BOUND_MARGIN = 0.25;
constexpr std::size_t PEEKED_BYTES = 1u << 16;
// Lines handed to a body thread at once, and batches waiting at most.
constexpr std::size_t BATCH = 64;
constexpr std::size_t BATCHES_WAITING_PER_THREAD = 4;
// The altitudes a row's window above the limit is looked for in.
constexpr double SAMPLE_STEP = 10.0 / 1440.0;
constexpr double HALF_HOUR = 1.0 / 48.0;
// How far from its best moment a body's rise and set are looked for.
constexpr double PASS_REACH = 18.0 / 24.0;

unsigned threadsFor(int asked) {
    if (asked > 0) return static_cast<unsigned>(asked);
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 16u);
}

std::string dayText(const CalendarDate& date) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, static_cast<int>(std::floor(date.day)));
    return text;
}

}  // namespace

std::optional<TonightBody> tonightBodyOf(std::string_view line, MpcLineKind kind, const JobSettings& base,
                                         double tonight) {
    JobSettings jobs = base;
    const bool comet = kind == MpcLineKind::Comet;
    const MpcFill fill = fillFromCatalogueLine(line, kind, jobs);
    if (!fill.accepted) return std::nullopt;
    TonightBody out;
    const CatalogueIdentity identity = identifyCatalogueLine(line, kind);
    const OrbitElements elements = comet ? cometElements(jobs.comet, jobs.minorBodyShared)
                                         : minorPlanetElements(jobs.minorPlanet, jobs.minorBodyShared);
    out.body = minorBody(identity.readable.empty() ? identity.designation : identity.readable, elements, comet);
    out.designation = identity.designation;
    char text[160];
    const auto warnOfAge = [&] {
        if (!(std::fabs(*out.ageDays) > STALE_ELEMENTS_DAYS)) return;
        std::snprintf(text, sizeof text, "the elements' epoch %.0f days %s tonight: the position may be off by arcminutes or more",
                      std::fabs(*out.ageDays), *out.ageDays > 0 ? "before" : "after");
        out.warning = text;
    };
    if (!comet) {
        out.epoch = dayText(jobs.minorPlanet.epoch);
        out.ageDays = tonight - julianDay(jobs.minorPlanet.epoch);
        warnOfAge();
    } else if (const std::optional<MpcDate> epoch = cometElementsEpoch(line)) {
        const CalendarDate date{static_cast<std::int16_t>(epoch->year), static_cast<std::int16_t>(epoch->month),
                                epoch->day};
        out.epoch = dayText(date);
        out.ageDays = tonight - julianDay(date);
        warnOfAge();
        const double apart = julianDay(jobs.comet.perihelionDate) - julianDay(date);
        if (out.warning.empty() && std::fabs(apart) > STALE_ELEMENTS_DAYS) {
            std::snprintf(text, sizeof text,
                          "perihelion %.0f days %s the elements' epoch: the position may be off by arcminutes or more",
                          std::fabs(apart), apart > 0 ? "after" : "before");
            out.warning = text;
        }
    }
    return out;
}

namespace {

// Whether the line's orbit keeps the body fainter than limit tonight.
bool surelyFainter(const CatalogueLine& parsed, MpcLineKind kind, const JobSettings& jobs, const NightSky& sky,
                   double limit) {
    std::optional<double> brightest;
    if (kind == MpcLineKind::MinorPlanet) {
        const MpcMinorPlanet& mp = std::get<MpcMinorPlanet>(parsed.elements);
        brightest = brightestMinorPlanet(spanFromSemiMajorAxis(mp.semiMajorAxis, mp.eccentricity),
                                         mp.magnitudeH.value_or(jobs.minorPlanet.magnitudeH), sky.nearestSun(),
                                         sky.farthestSun());
    } else {
        const MpcComet& c = std::get<MpcComet>(parsed.elements);
        brightest = brightestComet(spanFromPerihelion(c.perihelionDistance, c.eccentricity),
                                   c.magnitudeG.value_or(jobs.comet.magnitudeG),
                                   c.magnitudeK.value_or(jobs.comet.magnitudeK), sky.nearestSun(), sky.farthestSun());
    }
    return brightest && *brightest > limit + BOUND_MARGIN;
}

struct Candidate {
    long lineNumber = 0;
    std::string line;
};

// The candidates computed on threads while the file is read. Each thread
// keeps what meets the criteria, no more than `keep` of the list's first.
class TonightWorkers {
public:
    TonightWorkers(const NightSky& sky, const TonightSearch& search, MpcLineKind kind, const JobSettings& jobs)
        : sky_(sky), search_(search), kind_(kind), jobs_(jobs), kept_(threadsFor(search.threads)) {
        for (std::size_t k = 0; k < kept_.size(); ++k) threads_.emplace_back([this, k] { work(kept_[k]); });
    }
    ~TonightWorkers() { finish(); }

    void add(Candidate candidate) {
        batch_.push_back(std::move(candidate));
        if (batch_.size() >= BATCH) flush();
    }

    std::vector<TonightBody> finish() {
        flush();
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
        std::vector<TonightBody> all;
        for (std::vector<TonightBody>& kept : kept_) {
            std::move(kept.begin(), kept.end(), std::back_inserter(all));
            kept.clear();
        }
        return all;
    }
    long computed() const { return computed_.load(); }
    long listed() const { return listed_.load(); }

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

    void work(std::vector<TonightBody>& kept) {
        const double tonight = (sky_.darkStart() + sky_.darkEnd()) / 2;
        const auto before = [this](const TonightBody& a, const TonightBody& b) {
            return tonightBefore(a, b, search_.sort);
        };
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
            std::vector<TonightBody> bodies;
            std::vector<SkyBody> skyBodies;
            for (Candidate& candidate : batch) {
                std::optional<TonightBody> read = tonightBodyOf(candidate.line, kind_, jobs_, tonight);
                if (!read) continue;
                read->catalogue = search_.catalogue;
                read->lineNumber = candidate.lineNumber;
                skyBodies.push_back(read->body);
                bodies.push_back(std::move(*read));
            }
            const std::vector<NightBest> best = bestMoments(sky_, skyBodies, search_.lanes);
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                TonightBody& body = bodies[i];
                body.best = best[i];
                ++computed_;
                if (!meetsCriteria(body.best, search_.criteria, body.body)) continue;
                ++listed_;
                // The first `keep` of the list's order, as a heap whose top is the last of them.
                if (kept.size() < search_.keep) {
                    kept.push_back(std::move(body));
                    std::push_heap(kept.begin(), kept.end(), before);
                } else if (before(body, kept.front())) {
                    std::pop_heap(kept.begin(), kept.end(), before);
                    kept.back() = std::move(body);
                    std::push_heap(kept.begin(), kept.end(), before);
                }
            }
        }
    }

    const NightSky& sky_;
    const TonightSearch& search_;
    MpcLineKind kind_;
    const JobSettings& jobs_;
    std::vector<std::vector<TonightBody>> kept_;
    std::vector<std::thread> threads_;
    std::vector<Candidate> batch_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<Candidate>> queue_;
    bool done_ = false;
    std::atomic<long> computed_{0}, listed_{0};
};

// f(i) for i in 0..count on threads.
template <typename F>
void onThreads(std::size_t count, int asked, F f) {
    const std::size_t threads = std::min<std::size_t>(threadsFor(asked), count);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) f(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1)) < count;) f(i);
        });
    for (std::thread& thread : pool) thread.join();
}

// The moments every ten minutes from well before the window to well after
// it, which every row's searches share.
struct SharedMoments {
    double first = 0;
    std::vector<NightMoment> moments;

    explicit SharedMoments(const NightSky& sky) : first(sky.windowStart() - PASS_REACH - SAMPLE_STEP) {
        const int count = static_cast<int>(std::ceil((1.0 + 2 * (PASS_REACH + SAMPLE_STEP)) / SAMPLE_STEP)) + 1;
        moments.reserve(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) moments.push_back(sky.at(first + k * SAMPLE_STEP));
    }
    // The moments from `from` to `to` (UT), in order.
    std::vector<const NightMoment*> between(double from, double to) const {
        std::vector<const NightMoment*> found;
        for (const NightMoment& m : moments)
            if (m.frame.ut >= from && m.frame.ut <= to) found.push_back(&m);
        return found;
    }
};

// Where the altitude (refracted or geometric, less `level`) changes sign
// between two moments, refined by the exact place; the middle when the
// refinement finds none.
double crossingBetween(const NightSky& sky, const SkyBody& body, const NightMoment& a, double va, const NightMoment& b,
                       double vb, double level, bool refracted) {
    const std::vector<double> pair{va, vb};
    const auto f = [&](double t) {
        const NightMoment m = sky.at(t);
        const Sighting s = sightingAt(sky, body, m);
        return observedPlace(m.frame, s.rightAscension, s.declination, refracted).altitude - level;
    };
    const std::vector<Crossing> found = findCrossings(pair, a.frame.ut, b.frame.ut - a.frame.ut, f);
    return found.empty() ? (a.frame.ut + b.frame.ut) / 2 : found.front().ut;
}

// The body's window above the least altitude about its best moment, from
// its altitudes every ten minutes of the dark window, each end refined.
void aboveWindow(const NightSky& sky, const SharedMoments& shared, const TonightBody& body, double minAltitude,
                 TonightRow& row) {
    std::vector<const NightMoment*> moments{&sky.duskMoment()};
    for (const NightMoment* m : shared.between(sky.darkStart() + 1e-9, sky.darkEnd() - 1e-9)) moments.push_back(m);
    moments.push_back(&sky.dawnMoment());
    // The best moment among them, so that its run of samples holds it.
    const NightMoment best = sky.at(body.best.ut);
    std::size_t at = 0;
    if (body.best.ut >= sky.darkEnd()) {
        at = moments.size() - 1;
    } else if (body.best.ut > sky.darkStart()) {
        at = 1;
        while (moments[at]->frame.ut < body.best.ut) ++at;
        moments.insert(moments.begin() + static_cast<std::ptrdiff_t>(at), &best);
    }
    std::vector<double> above(moments.size());
    for (std::size_t i = 0; i < moments.size(); ++i)
        above[i] = placeAt(sky, body.body, *moments[i]).horizontal.altitude - minAltitude;
    std::size_t first = at, last = at;
    while (first > 0 && above[first - 1] >= 0) --first;
    while (last + 1 < moments.size() && above[last + 1] >= 0) ++last;
    const auto crossing = [&](std::size_t a, std::size_t b) {
        return crossingBetween(sky, body.body, *moments[a], above[a], *moments[b], above[b], minAltitude, true);
    };
    row.aboveFrom = first == 0 ? sky.darkStart() : crossing(first - 1, first);
    row.aboveTo = last + 1 == moments.size() ? sky.darkEnd() : crossing(last, last + 1);
}

// Rise, transit and set of the body's pass that holds its best moment: the
// last rise before it, the upper transit nearest it and the first set after
// it, within PASS_REACH on either side; the centre at the standard altitude
// of a planet or small body, -34'.
void passEvents(const NightSky& sky, const SharedMoments& shared, const TonightBody& body, TonightRow& row) {
    BodyDayEvents& events = row.events;
    events.name = body.body.name;
    const std::vector<const NightMoment*> moments =
        shared.between(body.best.ut - PASS_REACH, body.best.ut + PASS_REACH);
    std::vector<double> above(moments.size()), hourAngle(moments.size());
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const Sighting s = sightingAt(sky, body.body, *moments[i]);
        const HorizontalPlace h = observedPlace(moments[i]->frame, s.rightAscension, s.declination, false);
        above[i] = h.altitude - HORIZON_REFRACTION;
        hourAngle[i] = h.hourAngle;
    }
    // Below the horizon at its best moment (so never listed) a body's pass
    // is the next one.
    const bool upAtBest = placeAt(sky, body.body, sky.at(body.best.ut)).horizontal.altitude > HORIZON_REFRACTION;
    bool crosses = false;
    for (std::size_t i = 0; i + 1 < moments.size(); ++i) {
        if ((above[i] > 0) == (above[i + 1] > 0)) continue;
        crosses = true;
        const bool rising = above[i + 1] > 0;
        const auto crossing = [&] {
            return crossingBetween(sky, body.body, *moments[i], above[i], *moments[i + 1], above[i + 1],
                                   HORIZON_REFRACTION, false);
        };
        if (upAtBest) {
            if (rising && moments[i + 1]->frame.ut <= body.best.ut) events.rise = crossing();
            else if (!rising && moments[i]->frame.ut >= body.best.ut && !events.set) events.set = crossing();
        } else if (moments[i]->frame.ut >= body.best.ut) {
            if (rising && !events.rise) events.rise = crossing();
            else if (!rising && events.rise && !events.set) events.set = crossing();
        }
    }
    events.course = crosses ? DayCourse::Crosses : above.front() > 0 ? DayCourse::AlwaysAbove : DayCourse::AlwaysBelow;
    if (body.best.atTransit) {
        events.transit = body.best.ut;
    } else {
        // The upper transit nearest the best moment: where the hour angle
        // passes 0 going west.
        for (std::size_t i = 0; i + 1 < moments.size(); ++i) {
            const double a = hourAngle[i], b = hourAngle[i + 1];
            if (!(a <= 0 && b > 0 && b - a < PI)) continue;
            const std::vector<double> pair{a, b};
            const auto f = [&](double t) {
                const NightMoment m = sky.at(t);
                const Sighting s = sightingAt(sky, body.body, m);
                return observedPlace(m.frame, s.rightAscension, s.declination, false).hourAngle;
            };
            const std::vector<Crossing> found =
                findCrossings(pair, moments[i]->frame.ut, moments[i + 1]->frame.ut - moments[i]->frame.ut, f);
            if (found.empty()) continue;
            if (!events.transit || std::fabs(found.front().ut - body.best.ut) < std::fabs(*events.transit - body.best.ut))
                events.transit = found.front().ut;
        }
    }
}

// The motion on the sky about the best moment, over an hour.
void motionAt(const NightSky& sky, const TonightBody& body, TonightRow& row) {
    const Sighting a = sightingAt(sky, body.body, sky.at(body.best.ut - HALF_HOUR));
    const Sighting b = sightingAt(sky, body.body, sky.at(body.best.ut + HALF_HOUR));
    row.motion = angularSeparation(a.rightAscension, a.declination, b.rightAscension, b.declination);
    const double dRa = b.rightAscension - a.rightAscension;
    double angle = arctangent2(sine(dRa) * cosine(b.declination),
                               cosine(a.declination) * sine(b.declination) -
                                   sine(a.declination) * cosine(b.declination) * cosine(dRa));
    if (angle < 0) angle += TWO_PI;
    row.motionAngle = angle;
}

}  // namespace

bool tonightBefore(const TonightBody& a, const TonightBody& b, TonightSort sort) {
    const auto key = [sort](const TonightBody& x) {
        switch (sort) {
            case TonightSort::Magnitude: return std::array<double, 3>{x.best.magnitude, x.best.ut, -x.best.altitude};
            case TonightSort::Altitude: return std::array<double, 3>{-x.best.altitude, x.best.ut, x.best.magnitude};
            case TonightSort::Time: break;
        }
        return std::array<double, 3>{x.best.ut, x.best.magnitude, -x.best.altitude};
    };
    const std::array<double, 3> ka = key(a), kb = key(b);
    if (ka != kb) return ka < kb;
    if (a.catalogue != b.catalogue) return a.catalogue < b.catalogue;
    return a.lineNumber < b.lineNumber;
}

MpcLineKind catalogueKindOf(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return MpcLineKind::MinorPlanet;
    std::string text(PEEKED_BYTES, '\0');
    const int got = gzread(file, text.data(), static_cast<unsigned>(text.size()));
    gzclose(file);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const MpcLineKind kind = classifyMpcLine(std::string_view(text).substr(begin, end - begin));
        if (kind != MpcLineKind::Unknown) return kind;
        begin = end + 1;
    }
    return MpcLineKind::MinorPlanet;
}

TonightCatalogue searchTonight(const NightSky& sky, const TonightSearch& search, const JobSettings& jobs,
                               const CatalogueProgress& progress) {
    TonightCatalogue result;
    result.kind = catalogueKindOf(search.path);
    const MpcLineKind kind = result.kind;
    TonightWorkers workers(sky, search, kind, jobs);
    result.read = readCatalogueFile(
        search.path, kind, search.strict,
        [&](const CatalogueBody& body) {
            if (!search.everyBody && surelyFainter(body.parsed, kind, jobs, sky, search.criteria.brighter)) {
                ++result.setAside;
                return true;
            }
            workers.add(Candidate{body.lineNumber, std::string(body.line)});
            return true;
        },
        progress);
    result.bodies = workers.finish();
    result.computed = workers.computed();
    result.listed = workers.listed();
    std::sort(result.bodies.begin(), result.bodies.end(),
              [&](const TonightBody& a, const TonightBody& b) { return tonightBefore(a, b, search.sort); });
    if (result.bodies.size() > search.keep) result.bodies.resize(search.keep);
    return result;
}

std::vector<TonightBody> planetsTonight(const NightSky& sky, const TonightCriteria& criteria) {
    std::vector<TonightBody> listed;
    for (int planet : {Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto}) {
        TonightBody body;
        body.body = planetBody(planet);
        body.designation = body.body.name;
        body.best = bestMoment(sky, body.body);
        if (meetsCriteria(body.best, criteria, body.body)) listed.push_back(std::move(body));
    }
    return listed;
}

std::vector<NightMoment> momentsTonight(const NightSky& sky, const std::vector<double>& ut) {
    std::vector<NightMoment> moments;
    moments.reserve(ut.size());
    for (double t : ut) moments.push_back(sky.at(t));
    return moments;
}

std::vector<double> altitudesTonight(const NightSky& sky, const SkyBody& body, const std::vector<NightMoment>& moments) {
    std::vector<double> altitudes;
    altitudes.reserve(moments.size());
    for (const NightMoment& moment : moments) altitudes.push_back(placeAt(sky, body, moment).horizontal.altitude);
    return altitudes;
}

std::vector<TonightRow> describeTonight(const NightSky& sky, const std::vector<TonightBody>& bodies,
                                        const TonightCriteria& criteria, const ConstellationLookup& constellation,
                                        int threads) {
    std::vector<TonightRow> rows(bodies.size());
    const SharedMoments shared(sky);
    onThreads(bodies.size(), threads, [&](std::size_t i) {
        TonightRow& row = rows[i];
        row.body = bodies[i];
        aboveWindow(sky, shared, row.body, criteria.minAltitude, row);
        passEvents(sky, shared, row.body, row);
        motionAt(sky, row.body, row);
        if (constellation)
            constellation(row.body.best.rightAscension * DEGREES_PER_RADIAN, row.body.best.declination * DEGREES_PER_RADIAN,
                          row.constellation);
    });
    return rows;
}

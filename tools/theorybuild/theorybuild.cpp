// theorybuild: makes PLANETS.NDX and PLANETS.DAT from the full VSOP87 series
// and measures how far the written files are from the full series.
//
//   theorybuild <vsop87 dump> <output folder>
//
// The dump is the text written by dump_vsop87.mjs. Record 0 is the Earth of
// version B (J2000.0), records 1..8 Mercury..Neptune of version D (equinox of
// date). A record with more terms than one block holds keeps the terms with
// the largest effect on the direction of the body seen from the Earth over
// the years the program serves. The output depends only on the dump.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

constexpr int RECORDS = 9;
constexpr int COORDINATES = 3;
constexpr int POWERS = 6;
constexpr int SERIES = COORDINATES * POWERS;
constexpr int MAX_RECORD_TERMS = 2730;
constexpr int EARTH_OF_DATE = 3;
constexpr double ARCSECONDS_PER_RADIAN = 206264.80624709636;

struct Term {
    double a, b, c;
};

// One series: the terms in the published order.
using Series = std::vector<Term>;
// 18 series in cell order: coordinate L, B, R times power 0..5.
using Theory = std::array<Series, SERIES>;

struct RecordSource {
    const char* body;
    char version;
    const char* planet;
};

constexpr std::array<RecordSource, RECORDS> RECORD_SOURCES = {{
    {"Earth (J2000.0)", 'B', "earth"},
    {"Mercury", 'D', "mercury"},
    {"Venus", 'D', "venus"},
    {"Earth", 'D', "earth"},
    {"Mars", 'D', "mars"},
    {"Jupiter", 'D', "jupiter"},
    {"Saturn", 'D', "saturn"},
    {"Uranus", 'D', "uranus"},
    {"Neptune", 'D', "neptune"},
}};

// The terms astronomia 4.3.0 writes as [NaN, NaN, NaN]. They are left out;
// any other term that is not three finite numbers stops the build.
struct KnownGap {
    char version;
    const char* planet;
    char coordinate;
    int power;
    int index;
};
constexpr std::array<KnownGap, 4> KNOWN_NAN_TERMS = {{
    {'D', "uranus", 'L', 4, 7},
    {'D', "neptune", 'L', 4, 2},
    {'D', "neptune", 'B', 3, 9},
    {'D', "neptune", 'B', 3, 11},
}};

int coordinateIndex(char c) { return c == 'L' ? 0 : c == 'B' ? 1 : c == 'R' ? 2 : -1; }

bool isKnownNanTerm(char version, const std::string& planet, char coordinate, int power, int index) {
    return std::any_of(KNOWN_NAN_TERMS.begin(), KNOWN_NAN_TERMS.end(), [&](const KnownGap& g) {
        return g.version == version && planet == g.planet && g.coordinate == coordinate && g.power == power &&
               g.index == index;
    });
}

bool fail(const std::string& message) {
    std::fprintf(stderr, "theorybuild: %s\n", message.c_str());
    return false;
}

// Reads the dump into theories keyed by version and planet. `skipped` gets a
// line for each known NaN term left out.
bool readDump(const char* name, std::map<std::pair<char, std::string>, Theory>& theories,
              std::vector<std::string>& skipped) {
    std::ifstream in(name);
    if (!in) return fail(std::string("cannot open ") + name);
    std::map<std::tuple<char, std::string, int>, int> leftOut;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string version, planet, coordinate, numbers[3];
        int power = -1, index = -1;
        fields >> version >> planet >> coordinate >> power >> index >> numbers[0] >> numbers[1] >> numbers[2];
        const int c = coordinate.size() == 1 ? coordinateIndex(coordinate[0]) : -1;
        if (!fields || version.size() != 1 || c < 0 || power < 0 || power >= POWERS || index < 0) {
            return fail("line " + std::to_string(lineNumber) + " is not a term: " + line);
        }
        double value[3];
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            char* end = nullptr;
            value[k] = std::strtod(numbers[k].c_str(), &end);
            if (end == numbers[k].c_str() || *end != '\0') {
                return fail("line " + std::to_string(lineNumber) + ": not a number: " + numbers[k]);
            }
            finite = finite && std::isfinite(value[k]);
        }
        Series& series = theories[{version[0], planet}][POWERS * c + power];
        int& gaps = leftOut[{version[0], planet, POWERS * c + power}];
        // Terms left out of this series earlier shift the published index.
        if (index != static_cast<int>(series.size()) + gaps) {
            return fail("line " + std::to_string(lineNumber) + ": terms out of order: " + line);
        }
        if (!finite) {
            const bool allNan = std::isnan(value[0]) && std::isnan(value[1]) && std::isnan(value[2]);
            if (!allNan || !isKnownNanTerm(version[0], planet, coordinate[0], power, index)) {
                return fail("line " + std::to_string(lineNumber) + ": term is not a finite number: " + line);
            }
            ++gaps;
            skipped.push_back("vsop87" + version + planet + " " + coordinate + std::to_string(power) + "[" +
                              std::to_string(index) + "]");
            continue;
        }
        series.push_back({value[0], value[1], value[2]});
    }
    if (skipped.size() != KNOWN_NAN_TERMS.size()) {
        return fail("expected the " + std::to_string(KNOWN_NAN_TERMS.size()) + " known NaN terms, found " +
                    std::to_string(skipped.size()));
    }
    return true;
}

int termCount(const Theory& theory) {
    int n = 0;
    for (const Series& s : theory) n += static_cast<int>(s.size());
    return n;
}

// The years the program serves and how close it should come to the full
// series there (arcseconds of heliocentric longitude and latitude).
struct DateRange {
    int firstYear, lastYear;   // 0h TD January 1 to January 1
    double maxTau;             // largest |tau| in the range, Julian millennia
    double goal;               // arcseconds
    double stepDays;           // sampling of the measurement
};
constexpr DateRange MODERN = {1890, 2090, 0.11, 0.05, 2.0};
constexpr DateRange WIDE = {1000, 3000, 1.0, 0.1, 10.0};

// Keeps the `limit` terms with the largest effect on the direction of the
// body seen from the Earth over both ranges. Over a range, a term of power p
// reaches A maxTau^p. At the body's mean distance a, an angle term moves the
// body by A a; a radius term moves it along the line from the Sun, which is
// seen from the Earth at most at an angle whose sine is 1/a (outer planets)
// or 1 (inner ones). Seen from the Earth both are divided by the smallest
// distance between the two bodies. The reach over the modern range counts
// `modernWeight` times its goal ratio; the search below picks the weight.
// Ties keep the published order, and the kept terms stay in published order
// within each series.
Theory selectTerms(const Theory& full, int limit, double modernWeight) {
    if (termCount(full) <= limit) return full;
    const double meanDistance = full[2 * POWERS].empty() ? 1.0 : std::fabs(full[2 * POWERS][0].a);
    const double nearest = std::max(std::fabs(meanDistance - 1.0), 0.25);
    const double radialSine = meanDistance > 1.0 ? 1.0 / meanDistance : 1.0;
    struct Ranked {
        double weight;
        int series;
        int index;
    };
    std::vector<Ranked> ranked;
    for (int s = 0; s < SERIES; ++s) {
        const int coordinate = s / POWERS, power = s % POWERS;
        const double scale = (coordinate == 2 ? radialSine : meanDistance) / nearest;
        const double reach = std::max(std::pow(WIDE.maxTau, power) / WIDE.goal,
                                      modernWeight * std::pow(MODERN.maxTau, power) / MODERN.goal);
        for (int i = 0; i < static_cast<int>(full[s].size()); ++i) {
            ranked.push_back({std::fabs(full[s][i].a) * scale * reach, s, i});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& x, const Ranked& y) {
        return x.weight > y.weight;
    });
    std::array<std::vector<bool>, SERIES> keep;
    for (int s = 0; s < SERIES; ++s) keep[s].assign(full[s].size(), false);
    for (int k = 0; k < limit; ++k) keep[ranked[k].series][ranked[k].index] = true;
    Theory kept;
    for (int s = 0; s < SERIES; ++s) {
        for (std::size_t i = 0; i < full[s].size(); ++i) {
            if (keep[s][i]) kept[s].push_back(full[s][i]);
        }
    }
    return kept;
}

// L, B (rad) and R (AU) of the raw series at tau, summed in file order.
std::array<double, 3> evaluate(const Theory& theory, double tau) {
    std::array<double, 3> result{};
    for (int c = 0; c < COORDINATES; ++c) {
        double value = 0.0, power = 1.0;
        for (int p = 0; p < POWERS; ++p) {
            double sum = 0.0;
            for (const Term& t : theory[POWERS * c + p]) sum = sum + t.a * std::cos(t.b + t.c * tau);
            value = value + sum * power;
            power = power * tau;
        }
        result[c] = value;
    }
    return result;
}

// Julian Day of 0h on January 1 of `year` (Julian calendar before 1583).
double julianDayOfYear(int year) {
    const int y = year - 1, m = 13;
    const int b = year > 1582 ? 2 - y / 100 + y / 400 : 0;
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + 1 + b - 1524.5;
}

constexpr unsigned WORKERS = 8;

// Calls work(k) for k = 0..count-1 spread over the worker threads.
template <typename Work>
void forEachSample(long count, Work work) {
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < WORKERS; ++w) {
        threads.emplace_back([&, w] {
            for (long k = w; k < count; k += WORKERS) work(k);
        });
    }
    for (auto& t : threads) t.join();
}

// The full series at every sample time of a range, computed once.
struct Samples {
    std::vector<double> tau;
    std::vector<std::array<double, 3>> full;
};

Samples sampleFull(const Theory& full, const DateRange& range) {
    const double first = julianDayOfYear(range.firstYear), last = julianDayOfYear(range.lastYear);
    const long count = static_cast<long>(std::floor((last - first) / range.stepDays)) + 1;
    Samples samples;
    samples.tau.resize(count);
    samples.full.resize(count);
    forEachSample(count, [&](long k) {
        samples.tau[k] = (first + k * range.stepDays - 2451545.0) / 365250.0;
        samples.full[k] = evaluate(full, samples.tau[k]);
    });
    return samples;
}

struct Difference {
    double longitude = 0, latitude = 0, radius = 0;   // arcseconds, arcseconds, ppb
    double geocentric = 0;   // arcseconds between the two directions from the Earth
};

std::array<double, 3> rectangular(const std::array<double, 3>& p) {
    return {p[2] * std::cos(p[1]) * std::cos(p[0]), p[2] * std::cos(p[1]) * std::sin(p[0]), p[2] * std::sin(p[1])};
}

// Angle between the directions to a and b from e (arcseconds).
double separation(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& e) {
    const auto p = rectangular(a), q = rectangular(b), o = rectangular(e);
    const double u[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    const double v[3] = {q[0] - o[0], q[1] - o[1], q[2] - o[2]};
    const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    return std::atan2(std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]), dot) *
           ARCSECONDS_PER_RADIAN;
}

// `earth`, when given, holds the full Earth series at the same times, for
// the direction in which the body is seen.
Difference largestDifference(const Samples& samples, const Theory& kept, const Samples* earth) {
    std::vector<Difference> at(samples.tau.size());
    forEachSample(static_cast<long>(samples.tau.size()), [&](long k) {
        const auto& a = samples.full[k];
        const auto b = evaluate(kept, samples.tau[k]);
        at[k] = {std::fabs(a[0] - b[0]) * ARCSECONDS_PER_RADIAN, std::fabs(a[1] - b[1]) * ARCSECONDS_PER_RADIAN,
                 std::fabs(a[2] - b[2]) / a[2] * 1e9, earth != nullptr ? separation(a, b, earth->full[k]) : 0.0};
    });
    Difference d;
    for (const Difference& x : at) {
        d.longitude = std::max(d.longitude, x.longitude);
        d.latitude = std::max(d.latitude, x.latitude);
        d.radius = std::max(d.radius, x.radius);
        d.geocentric = std::max(d.geocentric, x.geocentric);
    }
    return d;
}

// How much of its goal the worse range uses up.
double goalShare(const Difference& modern, const Difference& wide) {
    return std::max(std::max(modern.longitude, modern.latitude) / MODERN.goal,
                    std::max(wide.longitude, wide.latitude) / WIDE.goal);
}

// Modern weights tried; 0.5 and below give the ranking of the wide range alone.
constexpr std::array<double, 8> MODERN_WEIGHTS = {0.5, 0.625, 0.75, 0.875, 1.0, 1.25, 1.5, 2.0};

struct Choice {
    Theory kept;
    double modernWeight = 0;   // 0: the record is whole
};

// Tries every modern weight and keeps the selection whose worse range uses
// the least of its goal; between equals, the one whose direction seen from
// the Earth moves least; then the first.
Choice chooseTerms(const Theory& full, const Samples& modern, const Samples& wide, const Samples& earthModern,
                   const Samples& earthWide) {
    Choice best;
    if (termCount(full) <= MAX_RECORD_TERMS) {
        best.kept = full;
        return best;
    }
    std::pair<double, double> bestScore;
    for (double weight : MODERN_WEIGHTS) {
        Theory kept = selectTerms(full, MAX_RECORD_TERMS, weight);
        const Difference m = largestDifference(modern, kept, &earthModern);
        const Difference w = largestDifference(wide, kept, &earthWide);
        const std::pair<double, double> score = {goalShare(m, w), std::max(m.geocentric, w.geocentric)};
        if (best.modernWeight == 0 || score < bestScore) {
            best = {std::move(kept), weight};
            bestScore = score;
        }
    }
    return best;
}

void putInt16(std::string& out, int value) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void putDouble(std::string& out, double value) {
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<char>((bits >> (8 * k)) & 0xFF));
}

bool writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return fail("cannot write " + name);
    return true;
}

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int getInt16(const std::string& bytes, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                                                (static_cast<unsigned char>(bytes[at + 1]) << 8)));
}

double getDouble(const std::string& bytes, std::size_t at) {
    std::uint64_t bits = 0;
    for (int k = 7; k >= 0; --k) bits = (bits << 8) | static_cast<unsigned char>(bytes[at + k]);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads record `record` back from the written files, as the program will.
Theory readRecordBack(const std::string& index, const std::string& terms, int record) {
    Theory theory;
    std::size_t at = 24 * static_cast<std::size_t>(getInt16(index, 72 * static_cast<std::size_t>(record)));
    for (int s = 0; s < SERIES; ++s) {
        const int n = getInt16(index, 72 * static_cast<std::size_t>(record) + 4 * s + 2);
        for (int i = 0; i < n; ++i, at += 24) {
            theory[s].push_back({getDouble(terms, at), getDouble(terms, at + 8), getDouble(terms, at + 16)});
        }
    }
    return theory;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: theorybuild <vsop87 dump> <output folder>\n");
        return 2;
    }
    std::map<std::pair<char, std::string>, Theory> theories;
    std::vector<std::string> skipped;
    if (!readDump(argv[1], theories, skipped)) return 1;

    std::array<Theory, RECORDS> full;
    std::array<Choice, RECORDS> chosen;
    std::array<Samples, RECORDS> modernSamples, wideSamples;
    std::string index, terms;
    int firstTerm = 0;
    for (int r = 0; r < RECORDS; ++r) {
        const auto found = theories.find({RECORD_SOURCES[r].version, RECORD_SOURCES[r].planet});
        if (found == theories.end()) {
            fail(std::string("the dump lacks vsop87") + RECORD_SOURCES[r].version + RECORD_SOURCES[r].planet);
            return 1;
        }
        full[r] = found->second;
        modernSamples[r] = sampleFull(full[r], MODERN);
        wideSamples[r] = sampleFull(full[r], WIDE);
    }
    for (int r = 0; r < RECORDS; ++r) {
        chosen[r] = chooseTerms(full[r], modernSamples[r], wideSamples[r], modernSamples[EARTH_OF_DATE],
                                wideSamples[EARTH_OF_DATE]);
        int at = firstTerm;
        for (int s = 0; s < SERIES; ++s) {
            // The first word of every cell holds where its own series starts;
            // the program reads it in the first cell only.
            putInt16(index, at);
            putInt16(index, static_cast<int>(chosen[r].kept[s].size()));
            for (const Term& t : chosen[r].kept[s]) {
                putDouble(terms, t.a);
                putDouble(terms, t.b);
                putDouble(terms, t.c);
            }
            at += static_cast<int>(chosen[r].kept[s].size());
        }
        firstTerm = at;
        if (firstTerm > 32767) {
            fail("the terms no longer fit 16-bit term indexes");
            return 1;
        }
    }
    const std::string folder = argv[2];
    if (!writeFile(folder + "/PLANETS.NDX", index) || !writeFile(folder + "/PLANETS.DAT", terms)) return 1;

    // Measure what was written, read back the way the program reads it.
    const std::string indexBack = readFile(folder + "/PLANETS.NDX");
    const std::string termsBack = readFile(folder + "/PLANETS.DAT");
    if (indexBack != index || termsBack != terms) {
        fail("the files read back differ from what was written");
        return 1;
    }
    std::printf("Left out (written as NaN in the package):");
    for (const std::string& s : skipped) std::printf(" %s", s.c_str());
    std::printf("\n\nPLANETS.NDX %zu bytes, PLANETS.DAT %zu bytes (%d terms)\n\n", index.size(), terms.size(),
                firstTerm);
    std::printf("Largest difference from the full series: heliocentric longitude L and latitude B in\n");
    std::printf("arcseconds, radius R in parts per billion; sampled every %g days over %d-%d and every\n",
                MODERN.stepDays, MODERN.firstYear, MODERN.lastYear);
    std::printf("%g days over %d-%d (0h TD, January 1 to January 1, both included).\n\n", WIDE.stepDays,
                WIDE.firstYear, WIDE.lastYear);
    std::printf("The columns \"seen\" give the largest angle between the directions of the body seen\n");
    std::printf("from the Earth (full series of record 3) with the full and with the written series.\n\n");
    std::printf("| record | body | terms kept / full | modern weight | L %d-%d | B | R | seen | L %d-%d | B | R | seen |\n",
                MODERN.firstYear, MODERN.lastYear, WIDE.firstYear, WIDE.lastYear);
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    bool goalsMet = true;
    for (int r = 0; r < RECORDS; ++r) {
        const Theory back = readRecordBack(indexBack, termsBack, r);
        // Records 1..8 share the equinox of date with the Earth of record 3.
        const bool seen = r != 0 && r != EARTH_OF_DATE;
        const Difference modern = largestDifference(modernSamples[r], back, seen ? &modernSamples[EARTH_OF_DATE] : nullptr);
        const Difference wide = largestDifference(wideSamples[r], back, seen ? &wideSamples[EARTH_OF_DATE] : nullptr);
        char weight[16] = "whole";
        if (chosen[r].modernWeight != 0) std::snprintf(weight, sizeof weight, "%g", chosen[r].modernWeight);
        char modernSeen[16] = "-", wideSeen[16] = "-";
        if (seen) {
            std::snprintf(modernSeen, sizeof modernSeen, "%.4f", modern.geocentric);
            std::snprintf(wideSeen, sizeof wideSeen, "%.4f", wide.geocentric);
        }
        std::printf("| %d | %s | %d / %d | %s | %.4f | %.4f | %.0f | %s | %.4f | %.4f | %.0f | %s |\n", r,
                    RECORD_SOURCES[r].body, termCount(back), termCount(full[r]), weight, modern.longitude,
                    modern.latitude, modern.radius, modernSeen, wide.longitude, wide.latitude, wide.radius,
                    wideSeen);
        std::fflush(stdout);
        goalsMet = goalsMet && goalShare(modern, wide) <= 1.0;
    }
    std::printf("\n%s\n", goalsMet ? "Every record within 0.05\" over 1890-2090 and 0.1\" over 1000-3000."
                                   : "Some record misses 0.05\" over 1890-2090 or 0.1\" over 1000-3000.");
    return goalsMet ? 0 : 3;
}

/*
 * Draws random orbits and prints them as fixed-width catalogue lines, handed to the caller in
 * blocks. One seeded random stream serves the whole job: writeSyntheticCatalogue creates it and
 * passes it by reference to orbitLine, which takes an orbit from drawOrbit and then draws counts,
 * angles and dates. Adding or removing a draw therefore changes that line and the ones after it.
 * Provisional designations come from the running index instead, so no record of those already used
 * is kept.
 */
#include "tools/mpcgen/SyntheticCatalogue.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Gaussian constant k in degrees a day: n = k / a^1.5.
constexpr double GAUSS_DEGREES_PER_DAY = 0.9856076686;

constexpr const char* DASHES =
    "---------------------------------------------------------------------------------------------------------------"
    "-------------------------------------------------";

// Only the raw output of mt19937_64 is fixed by the standard; the library's
// distributions are not, so the draws below are made by hand.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : engine_(seed) {}

    // Takes the top 53 bits, as many as a double's mantissa holds, and scales them by 2^-53. The
    // result can be 0 but never 1, which halfNormal and magnitude rely on when they take the
    // logarithm of 1 - uniform().
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double between(double low, double high) { return low + (high - low) * uniform(); }
    std::uint64_t below(std::uint64_t n) { return engine_() % n; }
    // |N(0, sigma)| folded, which is the Rayleigh-like spread of e and i.
    double halfNormal(double sigma) {
        // The Box-Muller transform: this draw sets the radius, the next one the angle. Taking 1 -
        // uniform() keeps u above 0, where the logarithm is finite.
        double u = 1.0 - uniform();
        return sigma * std::sqrt(-2.0 * std::log(u)) * std::fabs(std::cos(6.283185307179586 * uniform()));
    }
    // Counts rising tenfold every 2.5 magnitudes up to faintest.
    double magnitude(double faintest, double brightest) {
        // With faintest 18.5, a draw that leaves 0.1 inside the logarithm gives 18.5 - 2.5 = 16.0,
        // so a tenth of the bodies come out at 16.0 or brighter.
        double h = faintest + std::log10(1.0 - uniform()) / 0.4;
        // The logarithm has a long bright tail; a value past brightest is replaced by one within
        // half a magnitude of it, which uses one more number from the stream.
        return h < brightest ? brightest + uniform() * 0.5 : h;
    }

private:
    std::mt19937_64 engine_;
};

struct Orbit {
    double a, e, i, h;
};

double clampBelow(double value, double limit) { return value < limit ? value : limit; }

Orbit drawOrbit(Draw& draw) {
    // One draw picks the population, and the thresholds below are cumulative: the main belt takes
    // 0.955 - 0.018, or 93.7 percent, and the last branch 0.05 percent, about 700 of 1400000
    // orbits.
    double group = draw.uniform();
    Orbit o{};
    if (group < 0.012) {  // near-Earth objects
        o.a = draw.between(0.75, 2.6);
        o.e = draw.between(0.05, 0.75);
        o.i = draw.halfNormal(14);
        o.h = draw.magnitude(25.0, 9.5);
    } else if (group < 0.018) {  // Hungarias
        o.a = draw.between(1.78, 2.0);
        o.e = draw.halfNormal(0.06);
        o.i = draw.between(16, 34);
        o.h = draw.magnitude(19.0, 11.0);
    } else if (group < 0.955) {  // the main belt, thinned at the 3:1, 5:2 and 7:3 resonances
        // A value inside a gap is drawn again nine times out of ten, which leaves the gap about a
        // tenth as dense as its surroundings. The extra uniform() is used up only for values
        // inside a gap.
        do {
            o.a = draw.between(2.1, 3.4);
        } while ((std::fabs(o.a - 2.50) < 0.015 || std::fabs(o.a - 2.82) < 0.012 || std::fabs(o.a - 2.95) < 0.01) &&
                 draw.uniform() < 0.9);
        o.e = clampBelow(draw.halfNormal(0.1), 0.45);
        // Phocaeas, the Pallas family and their like stand well above the plane.
        o.i = draw.uniform() < 0.07 ? draw.between(18, 35) : draw.halfNormal(8.5);
        o.h = draw.magnitude(18.5, 3.0);
    } else if (group < 0.97) {  // Hildas
        o.a = draw.between(3.9, 4.02);
        o.e = draw.between(0.05, 0.3);
        o.i = draw.halfNormal(8);
        o.h = draw.magnitude(17.5, 8.0);
    } else if (group < 0.99) {  // Jupiter Trojans
        o.a = draw.between(5.1, 5.3);
        o.e = draw.halfNormal(0.07);
        o.i = draw.halfNormal(13);
        o.h = draw.magnitude(16.0, 7.5);
    } else if (group < 0.9995) {  // Centaurs and the Kuiper belt, plutinos at 39.4 AU
        double kind = draw.uniform();
        o.a = kind < 0.15 ? draw.between(6, 30) : kind < 0.4 ? draw.between(39.2, 39.7) : draw.between(40, 48);
        o.e = clampBelow(draw.halfNormal(0.12), 0.6);
        o.i = draw.halfNormal(12);
        o.h = draw.magnitude(9.0, 0.5);
    } else {  // scattered far out, some beyond what a form takes
        o.a = draw.between(50, 600);
        o.e = draw.between(0.3, 0.95);
        o.i = draw.halfNormal(20);
        o.h = draw.magnitude(8.0, 1.5);
    }
    o.e = clampBelow(o.e, 0.99);
    o.i = clampBelow(o.i, 179.0);
    return o;
}

// Base 62 in the order 0-9, A-Z, a-z: 10 gives A, 36 gives a and 61 gives z, the last valid value.
char packedDigit(int value) {
    return static_cast<char>(value < 10 ? '0' + value : value < 36 ? 'A' + value - 10 : 'a' + value - 36);
}

// Each form is five characters long. From 100000 the ten thousands fold into one base-62 digit:
// 123456 has 12 of them and becomes C3456, and 619999 becomes z9999, the last that one digit can
// lead.
std::string packedNumber(long number) {
    char text[24];
    if (number < 100000) {
        std::snprintf(text, sizeof text, "%05ld", number);
    } else if (number < 620000) {
        std::snprintf(text, sizeof text, "%c%04ld", packedDigit(static_cast<int>(number / 10000)), number % 10000);
    } else {
        // From 620000 on, a tilde and four base-62 digits, filled from the right: 620000 gives
        // ~0000 and 620062 gives ~0010.
        long rest = number - 620000;
        text[0] = '~';
        for (int k = 4; k >= 1; --k) {
            text[k] = packedDigit(static_cast<int>(rest % 62));
            rest /= 62;
        }
        text[5] = '\0';
    }
    return text;
}

// A provisional designation, packed and readable, unique for each index.
struct Provisional {
    std::string packed;
    std::string readable;
    int year;
};

Provisional provisional(long index) {
    constexpr long CYCLES = 620, LETTERS = 25, HALF_MONTHS = 24, YEARS = 36;
    constexpr long SPAN = CYCLES * LETTERS * HALF_MONTHS * YEARS;
    // SPAN is 13392000 and shares no factor with the stride, so indexes 0 to 13391999 each get a
    // different code. Index 1 gives 1000003, which splits into cycle 563, second N, half R and
    // year 1992: readable 1992 RN563, packed J92Ru3N.
    long code = (index * 1000003L) % SPAN;  // a prime stride spreads consecutive bodies over the years
    auto letter = [](long n) { return static_cast<char>('A' + n + (n >= 8 ? 1 : 0)); };  // no I
    int cycle = static_cast<int>(code % CYCLES);
    char second = letter(code / CYCLES % LETTERS);
    char half = letter(code / (CYCLES * LETTERS) % HALF_MONTHS);
    int year = 1990 + static_cast<int>(code / (CYCLES * LETTERS * HALF_MONTHS));
    Provisional p;
    p.year = year;
    // Cycles end at 619, so cycle / 10 is at most 61 and still fits one base-62 digit.
    p.packed = std::string(1, year < 2000 ? 'J' : 'K') + std::to_string(year % 100 / 10) +
               std::to_string(year % 10) + half + packedDigit(cycle / 10) + static_cast<char>('0' + cycle % 10) +
               second;
    p.readable = std::to_string(year) + " " + half + second + (cycle > 0 ? std::to_string(cycle) : "");
    return p;
}

// A pronounceable made-up name, so that named bodies exist to select by name
// without passing random orbits off as real ones.
std::string madeUpName(Draw& draw) {
    static const char* const SYLLABLES[] = {"ka", "ro", "mi", "ta", "ve", "lo", "sa", "ne", "tri", "or",
                                            "bel", "da", "qui", "zen", "ar", "mo", "li", "us", "phe", "no"};
    int count = 2 + static_cast<int>(draw.below(2));
    std::string name;
    // The 20 must match the number of entries in SYLLABLES.
    for (int k = 0; k < count; ++k) name += SYLLABLES[draw.below(20)];
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// Month and day take one base-62 digit each: 5 May 2025 gives K2555, the epoch orbitLine starts
// from, and 28 October 1992 gives J92AS.
std::string packedDate(int year, int month, int day) {
    return std::string(1, year < 2000 ? 'J' : 'K') + std::to_string(year % 100 / 10) + std::to_string(year % 10) +
           packedDigit(month) + packedDigit(day);
}

enum class Group { Numbered, MultiOpposition, OneOpposition };

std::string orbitLine(Draw& draw, Group group, long number, long index) {
    Orbit o = drawOrbit(draw);
    std::string packed, readable, epoch = "K2555", arc;
    int oppositions = 1, observations;
    int lastYear = 2025;
    if (group == Group::Numbered) {
        packed = packedNumber(number);
        Provisional p = provisional(index);
        // The one-in-40 draw is made only for numbers above 25000, because the || stops at the
        // first test for the others.
        std::string rest = number <= 25000 || draw.below(40) == 0 ? madeUpName(draw) : p.readable;
        char numbered[24];
        std::snprintf(numbered, sizeof numbered, "(%ld) ", number);
        readable = numbered + rest;
        oppositions = 4 + static_cast<int>(draw.below(60));
        int first = 2025 - oppositions - static_cast<int>(draw.below(30));
        arc = std::to_string(first) + "-" + std::to_string(lastYear);
        observations = oppositions * (20 + static_cast<int>(draw.below(200)));
    } else {
        Provisional p = provisional(index);
        packed = p.packed;
        readable = p.readable;
        if (group == Group::MultiOpposition) {
            oppositions = 2 + static_cast<int>(draw.below(8));
            arc = std::to_string(p.year) + "-" + std::to_string(lastYear);
            observations = oppositions * (8 + static_cast<int>(draw.below(40)));
        } else {
            // Elements of one apparition keep the epoch of that apparition.
            o.h += 1.5;
            lastYear = p.year;
            epoch = packedDate(p.year, 1 + static_cast<int>(draw.below(12)), 1 + static_cast<int>(draw.below(28)));
            char days[24];
            // Padded to nine characters, the width of an arc such as 1990-2025, so that the later
            // columns line up.
            std::snprintf(days, sizeof days, "%4d days", 1 + static_cast<int>(draw.below(90)));
            arc = days;
            observations = 3 + static_cast<int>(draw.below(60));
        }
    }
    if (o.h > 99.9) o.h = 99.9;
    double g = draw.below(20) == 0 ? draw.between(0.0, 0.5) : 0.15;
    // Angles as whole hundred-thousandths of a degree stay below 360 when printed.
    auto angle = [&](long full) {
        long v = static_cast<long>(draw.below(static_cast<std::uint64_t>(full)));
        char text[16];
        std::snprintf(text, sizeof text, "%9.5f", static_cast<double>(v) / 1e5);
        return std::string(text);
    };
    std::string m = angle(36000000), w = angle(36000000), node = angle(36000000);
    // Computed from a rather than drawn, so that the two columns agree: a = 4 gives 0.9856076686 /
    // 8 = 0.12320096.
    double n = GAUSS_DEGREES_PER_DAY / std::pow(o.a, 1.5);
    char line[256];
    std::snprintf(line, sizeof line,
                  "%-7s %5.2f %5.2f %s %s  %s  %s  %9.5f  %9.7f %11.8f %11.7f  %c MPO%06d %5d %3d %s %4.2f M-v 3Ek "
                  "MPCLINUX   %04x %-28s %04d%02d%02d\n",
                  packed.c_str(), o.h, g, epoch.c_str(), m.c_str(), w.c_str(), node.c_str(), o.i, o.e, n, o.a,
                  static_cast<char>('0' + draw.below(10)), static_cast<int>(draw.below(1000000)), observations,
                  oppositions, arc.c_str(), draw.between(0.2, 0.9), static_cast<unsigned>(draw.below(0x10000)),
                  readable.c_str(), lastYear, 1 + static_cast<int>(draw.below(12)), 1 + static_cast<int>(draw.below(28)));
    return line;
}

}  // namespace

void writeSyntheticCatalogue(const SyntheticCatalogueOptions& options,
                             const std::function<void(std::string_view)>& write) {
    Draw draw(options.seed);
    std::string header =
        "SYNTHETIC MINOR PLANET ORBITS IN THE LAYOUT OF THE MPC ORBIT DATABASE (MPCORB)\n"
        "\n"
        "Made by mpcgen (seed " + std::to_string(options.seed) + ", " + std::to_string(options.orbits) +
        " orbits) for tests and timing. The orbits are drawn at random\n"
        "after the spreads of the real population; no line describes a real body.\n"
        "\n"
        "Des'n     H     G   Epoch     M        Peri.      Node       Incl.       e            n           a"
        "        Reference #Obs #Opp    Arc    rms  Perts   Computer\n"
        "\n" + std::string(DASHES) + "\n";
    write(header);

    // Shares are rounded down and the one-opposition group takes the rest: 1400000 orbits split
    // into 756000, 420000 and 224000.
    const long numbered = options.orbits * 54 / 100;
    const long multiOpposition = options.orbits * 30 / 100;
    std::string block;
    for (long k = 0; k < options.orbits; ++k) {
        Group group = k < numbered ? Group::Numbered
                      : k < numbered + multiOpposition ? Group::MultiOpposition
                                                       : Group::OneOpposition;
        // The test k > 0 prevents a blank line before the first orbit when a tiny catalogue has no
        // numbered ones, as with orbits = 1.
        if (k > 0 && (k == numbered || k == numbered + multiOpposition)) block += "\n";
        block += orbitLine(draw, group, k + 1, k);
        // Gathers lines so that write is called about once per 64 KiB; testing after a whole line
        // keeps lines unsplit.
        if (block.size() > (1u << 16)) {
            write(block);
            block.clear();
        }
    }
    // Hands over the remainder, which is empty when orbits is 0, so write has to accept an empty
    // piece.
    write(block);
}

#include "tools/sky/ConstellationMap.h"

#include <cmath>
#include <map>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Precession.h"

namespace strtools {

namespace {

// The Besselian epoch 1875.0 of the boundaries, in Julian centuries from J2000.0.
constexpr double B1875_JD = 2405889.258550475;
constexpr double B1875_T = (B1875_JD - J2000_JD) / DAYS_PER_JULIAN_CENTURY;

// Corners precessed back land within a few milliarcseconds of each other
// along a boundary; 5 arcseconds tells a parallel or meridian from a slant.
constexpr double SAME_DEGREES = 5.0 / 3600.0;

SkyVertex toB1875(const SkyVertex& j2000) {
    double ra = j2000.ra * DEGREE_TO_RAD, dec = j2000.dec * DEGREE_TO_RAD;
    precessEquatorial(0.0, B1875_T, ra, dec);
    return {ra * DEGREES_PER_RADIAN, dec * DEGREES_PER_RADIAN};
}

double raDifference(double from, double to) { return std::remainder(to - from, 360.0); }

}  // namespace

ConstellationMap::ConstellationMap(const std::vector<SkyLines>& boundaries) {
    std::map<std::string, std::size_t> indexOf;
    const auto regionOf = [&](const std::string& name) -> Region& {
        const auto [at, isNew] = indexOf.try_emplace(name, regions_.size());
        if (isNew) regions_.push_back(Region{name, {}, false});
        return regions_[at->second];
    };
    for (const SkyLines& stretch : boundaries) {
        const std::size_t comma = stretch.id.find(',');
        if (comma == std::string::npos) continue;
        std::vector<Edge> edges;
        for (const auto& line : stretch.lines) {
            std::vector<SkyVertex> corners;
            for (const SkyVertex& v : line) corners.push_back(toB1875(v));
            // A run of slanting steps between two corners stands for the one
            // parallel or meridian between its ends (the file has such runs
            // near the pole, where the package densified a parallel in J2000.0).
            std::size_t from = 0;
            while (from + 1 < corners.size()) {
                const auto slants = [&](std::size_t i) {
                    const SkyVertex &a = corners[i], &b = corners[i + 1];
                    return std::fabs(b.dec - a.dec) > SAME_DEGREES &&
                           std::fabs(raDifference(a.ra, b.ra)) * cosine(a.dec * DEGREE_TO_RAD) > SAME_DEGREES;
                };
                std::size_t to = from + 1;
                double span = raDifference(corners[from].ra, corners[to].ra);
                if (slants(from))
                    while (to + 1 < corners.size() && slants(to)) {
                        span += raDifference(corners[to].ra, corners[to + 1].ra);
                        ++to;
                    }
                const SkyVertex &a = corners[from], &b = corners[to];
                const bool parallel = std::fabs(b.dec - a.dec) <= SAME_DEGREES;
                // Pieces under 180 degrees keep each crossing test to one turn of the sky.
                const int pieces = static_cast<int>(std::floor(std::fabs(span) / 170.0)) + 1;
                for (int p = 0; p < pieces; ++p) {
                    const double f0 = static_cast<double>(p) / pieces, f1 = static_cast<double>(p + 1) / pieces;
                    const double dec0 = parallel ? (a.dec + b.dec) / 2 : a.dec + (b.dec - a.dec) * f0;
                    const double dec1 = parallel ? dec0 : a.dec + (b.dec - a.dec) * f1;
                    if (std::fabs(span) * (f1 - f0) > SAME_DEGREES / 100)
                        edges.push_back({a.ra + span * f0, dec0, span * (f1 - f0), dec1});
                }
                from = to;
            }
        }
        for (const std::string& name : {stretch.id.substr(0, comma), stretch.id.substr(comma + 1)}) {
            Region& region = regionOf(name);
            region.edges.insert(region.edges.end(), edges.begin(), edges.end());
        }
    }
    // The whole meridian through any right ascension crosses the outline of a
    // region an odd number of times only when the region holds one pole; of
    // those two, the one outlined in the northern sky holds the north pole.
    for (Region& region : regions_) {
        if (crossingsNorthOf(region, 0.0, -90.0) % 2 == 0) continue;
        double decSum = 0;
        for (const Edge& e : region.edges) decSum += e.dec;
        region.holdsNorthPole = decSum > 0;
    }
}

int ConstellationMap::crossingsNorthOf(const Region& region, double raB1875, double decB1875) {
    int count = 0;
    for (const Edge& e : region.edges) {
        // Half-open in right ascension, so a meridian through a shared corner
        // counts the two edges there once between them, as it should.
        const double u0 = raDifference(raB1875, e.ra), u1 = u0 + e.raSpan;
        if ((u0 > 0) == (u1 > 0)) continue;
        const double dec = e.dec + (e.decEnd - e.dec) * (-u0 / e.raSpan);
        if (dec > decB1875) ++count;
    }
    return count;
}

std::string_view ConstellationMap::at(double raDegrees, double decDegrees) const {
    const SkyVertex b = toB1875({raDegrees, decDegrees});
    for (const Region& region : regions_)
        if ((crossingsNorthOf(region, b.ra, b.dec) % 2 == 1) != region.holdsNorthPole) return region.name;
    return {};
}

}  // namespace strtools

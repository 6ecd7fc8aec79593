#include "runs/ObserverTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "astro/Constants.h"
#include "observer/Airmass.h"
#include "runs/TaskGraph.h"

namespace {

// Rows a task takes: enough to share the series' lanes and the block's
// set-up, few enough that a day's table still spreads over threads.
constexpr std::size_t BLOCK_ROWS = 192;
constexpr int MAX_THREADS = 12;
constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

double centuries(double tt) { return (tt - J2000_JD) / DAYS_PER_JULIAN_CENTURY; }

void computeBlock(const PlanetTheory& theory, const EphemerisRequest& request, std::size_t begin, std::size_t end,
                  std::vector<EphemerisRow>& rows) {
    const std::size_t n = end - begin;
    std::vector<double> T(n);
    std::vector<ObserverInstant> frames;
    std::vector<RectCoord> observer;
    for (std::size_t k = 0; k < n; ++k) T[k] = centuries(request.tt[begin + k]);
    if (request.site) {
        frames.reserve(n);
        observer.reserve(n);
        for (std::size_t k = 0; k < n; ++k) {
            frames.push_back(request.site->at(request.ut[begin + k]));
            observer.push_back(frames.back().position);
        }
    }
    const SkyBlock block(theory, T, observer);
    std::vector<SkyPlace> body(n), sun(n), moon(n);
    block.places(request.body, body);
    const bool isSun = request.body.kind == SkyBodyKind::Planet && request.body.planet == Sun;
    const bool isMoon = request.body.kind == SkyBodyKind::Moon;
    if (isSun) sun = body;
    else block.places(planetBody(Sun), sun);
    if (isMoon) moon = body;
    else block.places(moonBody(), moon);

    for (std::size_t k = 0; k < n; ++k) {
        EphemerisRow& row = rows[begin + k];
        row.ut = request.ut[begin + k];
        row.tt = request.tt[begin + k];
        row.place = body[k];
        const SkyPlace& p = body[k];
        row.elongation = isSun ? 0.0
                               : angularSeparation(p.rightAscension, p.declination, sun[k].rightAscension,
                                                   sun[k].declination);
        row.moonSeparation = isMoon ? NONE
                                    : angularSeparation(p.rightAscension, p.declination, moon[k].rightAscension,
                                                        moon[k].declination);
        row.moonIlluminated = moon[k].illuminated;
        if (request.site) {
            const HorizontalPlace seen = observedPlace(frames[k], p.rightAscension, p.declination, true);
            row.altitude = seen.altitude;
            row.azimuth = seen.azimuth;
            row.airmass = airmass(seen.altitude);
            row.sunAltitude = isSun ? seen.altitude
                                    : observedPlace(frames[k], sun[k].rightAscension, sun[k].declination, true)
                                          .altitude;
            row.moonAltitude = isMoon ? seen.altitude
                                      : observedPlace(frames[k], moon[k].rightAscension, moon[k].declination, true)
                                            .altitude;
        } else {
            row.altitude = row.azimuth = row.airmass = row.sunAltitude = row.moonAltitude = NONE;
        }
        if (request.constellation)
            request.constellation(p.rightAscension * DEGREES_PER_RADIAN, p.declination * DEGREES_PER_RADIAN,
                                  row.constellation);
    }
}

}  // namespace

EphemerisTable computeEphemeris(const PlanetTheory& theory, const EphemerisRequest& request) {
    EphemerisTable table;
    const std::size_t count = std::min(request.ut.size(), request.tt.size());
    table.rows.resize(count);
    const std::size_t blocks = (count + BLOCK_ROWS - 1) / BLOCK_ROWS;
    std::vector<std::string> texts(blocks);
    {
        TaskGraph graph;
        std::vector<int> tasks;
        for (std::size_t b = 0; b < blocks; ++b) {
            tasks.push_back(graph.add([&, b] {
                const std::size_t begin = b * BLOCK_ROWS, end = std::min(count, begin + BLOCK_ROWS);
                computeBlock(theory, request, begin, end, table.rows);
                if (request.format)
                    request.format(std::span<const EphemerisRow>(table.rows).subspan(begin, end - begin), texts[b]);
            }));
        }
        const int threads = request.threads > 0 ? request.threads
                                                : std::max(1, std::min(static_cast<int>(blocks), runThreads(MAX_THREADS)));
        graph.start(threads);
        for (int task : tasks) graph.waitFor(task);
    }
    std::size_t size = 0;
    for (const std::string& text : texts) size += text.size();
    table.text.reserve(size);
    for (const std::string& text : texts) table.text += text;
    return table;
}

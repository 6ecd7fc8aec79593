// The sky behind the tracks of a finder chart: the grid and the ecliptic,
// the constellations, the stars and the deep-sky objects, and their names.
#pragma once

#include <algorithm>
#include <vector>

#include "tools/strchart/ChartWriter.h"
#include "tools/sky/SkyCatalogue.h"
#include "tools/sky/StarSource.h"

namespace strtools::chart {

// Right ascension and declination lines at steps that suit the field, labelled where they meet the frame.
void drawGrid(ChartWriter& w, const VisibleSky& sky);
// The ecliptic of J2000.0, dashed.
void drawEcliptic(ChartWriter& w);
// The boundaries, then the figures.
void drawConstellations(ChartWriter& w, const SkyData& sky, const VisibleSky& visible);
// The names where the catalogue writes them, where there is room.
void drawConstellationNames(ChartWriter& w, const SkyData& sky);

// Disc radius: from 0.6 units at the limit, growing by a step per magnitude
// chosen for the field so its brightest star gets the largest disc.
inline double starRadius(const Style& style, double magnitude, double limit) {
    return style.starScale *
           std::clamp(0.6 + style.starPerMagnitude * (limit - magnitude), 0.6, 0.6 + style.starLargest);
}

// The discs of the stars inside the field down to limit, faintest first so
// the bright ones lie on top, each Hipparcos star with its number; sets the
// style's disc sizes for the field. Returns the stars drawn, brightest first.
std::vector<CatalogueStar> drawStars(ChartWriter& w, const StarSource& stars, double limit);
// Names of the brighter stars drawn, brightest first, where there is room:
// up to most more names (the few brightest go before the tracks' labels,
// the rest after); named keeps the stars named so far.
void drawStarNames(ChartWriter& w, const SkyData& sky, const std::vector<CatalogueStar>& drawn, double limit,
                   std::size_t most, std::vector<std::int32_t>& named);

struct PlacedObject {
    const DeepSkyObject* object;
    double x, y, r;
};

// The symbols of the deep-sky objects inside the field down to limit.
std::vector<PlacedObject> drawDeepSky(ChartWriter& w, const SkyData& sky, double limit);
// Their designations, where there is room.
void drawDeepSkyNames(ChartWriter& w, const std::vector<PlacedObject>& objects);

// A row of discs from the limit up, right-aligned at right, baseline y.
void drawMagnitudeKey(std::string& svg, const Style& style, double right, double y, double limit);

}  // namespace strtools::chart

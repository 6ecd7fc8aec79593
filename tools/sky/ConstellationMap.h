// Which constellation holds a direction, from the IAU boundaries. Delporte
// drew them in 1930 along the parallels and meridians of the equinox of
// B1875.0; the sky file stores their corners precessed to J2000.0, so the
// map takes the corners back to B1875.0, where each stretch between two
// corners is again a parallel or a meridian, and looks the direction up
// there: exact for every direction not within a fraction of an arcsecond of
// a boundary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/sky/SkyLines.h"

namespace strtools {

class ConstellationMap {
public:
    ConstellationMap() = default;
    // From the stretches of boundary between two constellations (id "And,Lac";
    // corners J2000.0, degrees), as sky-boundaries.bin holds them.
    explicit ConstellationMap(const std::vector<SkyLines>& boundaries);

    // The IAU abbreviation ("Aql", "Ser") of the constellation that holds the
    // direction (right ascension and declination in degrees, mean equator and
    // equinox J2000.0); empty when the map is empty.
    std::string_view at(double raDegrees, double decDegrees) const;

    bool empty() const { return regions_.empty(); }

private:
    // One stretch of a region's outline in B1875.0 degrees: from (ra, dec) on
    // by raSpan degrees of right ascension (either sign, less than 180 in
    // size) to a declination decEnd; a parallel has decEnd == dec. Meridians
    // are left out: a meridian never crosses another.
    struct Edge {
        double ra, dec, raSpan, decEnd;
    };
    struct Region {
        std::string name;
        std::vector<Edge> edges;
        bool holdsNorthPole = false;
    };
    // The number of edges of region that the meridian through raB1875 crosses
    // north of decB1875 (degrees).
    static int crossingsNorthOf(const Region& region, double raB1875, double decB1875);

    std::vector<Region> regions_;
};

}  // namespace strtools

// Positions and polylines of the sky files: J2000.0 right ascension and
// declination in degrees.
#pragma once

#include <string>
#include <vector>

namespace strtools {

struct SkyVertex {
    double ra, dec;
};

// A constellation's figure, or one stretch of boundary between two constellations.
struct SkyLines {
    std::string id;  // "And" for a figure; "And,Lac" for a boundary
    std::vector<std::vector<SkyVertex>> lines;
};

}  // namespace strtools

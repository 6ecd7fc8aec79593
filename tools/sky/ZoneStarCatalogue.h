// The deeper star catalogue a chart reads at run time from an installed
// package: Stellarium's zone files (Debian's stellarium-data, in
// /usr/share/stellarium/stars/default/), the Hipparcos and Tycho-2 stars
// down to magnitude 10.5, some 600,000 of them. Nothing of it is copied into
// this project; the files are read where the package put them.
//
// The layout (Stellarium 0.22, files stars_<level>_<type>v0_<minor>.cat):
// the sky is cut into the triangles of an icosahedron subdivided <level>
// times (20 · 4^level zones; each subdivision parts a triangle into four at
// the midpoints of its sides). A file is a 32-byte header (int32 magic
// 0x835f040a, type, major and minor version, level, magnitude minimum,
// range and steps in millimagnitudes), one uint32 star count per zone, then
// the stars zone by zone, brightest first within a zone. A star of type 0
// (28 bytes; Hipparcos stars and the brighter Tycho-2 ones) holds its
// Hipparcos number (24 bits, 0 for none), a component byte, its offsets x0,
// x1 (int32) in the plane tangent to the sky at the zone's centre, B-V and
// magnitude steps (a byte each), a spectral index, proper motion and
// parallax; a star of type 1 (10 bytes, Tycho-2) packs x0 and x1 in 20 bits
// each, its proper motion in 2 × 14, B-V in 7 and its magnitude step in 5.
// A magnitude is the minimum plus the step times range / steps; B-V is
// step · 4/127 − 0.5.
// The direction of a star is centre + x0·a0 + x1·a1, made unit, where a0
// points east along the zone's parallel, a1 north across it, both scaled so
// that the largest offset of any zone's corner fills the integers' range.
// Positions are on the mean equator and equinox J2000.0, as stored: those of
// the Tycho-2 stars are of epoch J2000.0, but the package keeps some
// Hipparcos stars at the Hipparcos epoch J1991.25 (τ Cet 16" from its place
// of 2000), which is why a chart takes its Hipparcos stars from the shipped
// sky file and from this catalogue the stars without a Hipparcos number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sky/SkyCatalogue.h"

namespace strtools {

inline constexpr const char* STELLARIUM_STARS_FOLDER = "/usr/share/stellarium/stars/default/";

class ZoneStarCatalogue {
public:
    ZoneStarCatalogue() = default;
    ~ZoneStarCatalogue();
    ZoneStarCatalogue(const ZoneStarCatalogue&) = delete;
    ZoneStarCatalogue& operator=(const ZoneStarCatalogue&) = delete;

    // Opens every zone file of folder (ending in '/'): files named
    // stars_*.cat that are regular files of the layout above. One that is not
    // is named in notes and passed over. False with why set when no file of
    // the folder can be used.
    bool open(const std::string& folder, std::vector<std::string>& notes, std::string& why);

    // Every star brighter than or as bright as magLimit in the zones that
    // meet the circle of radiusDegrees about (ra, dec) (degrees): a superset
    // of the stars within the circle.
    std::vector<CatalogueStar> starsNear(double ra, double dec, double radiusDegrees, double magLimit) const;
    // Every star brighter than or as bright as magLimit in the zones that
    // meet the band decMin <= dec <= decMax.
    std::vector<CatalogueStar> starsInBand(double decMin, double decMax, double magLimit) const;

    // The magnitude down to which the files hold every star of the catalogue
    // (the end of the deepest file's range: 10.5 for stellarium-data), and
    // the number of stars in them.
    double completeTo() const { return completeTo_; }
    std::size_t size() const { return starCount_; }
    // The paths of the files used, brightest first.
    std::vector<std::string> paths() const;

private:
    struct Zone {
        std::array<double, 3> centre, axis0, axis1;  // axes already scaled to the file's integers
        double radius;                               // degrees from the centre to the farthest corner
        double centreDec;                            // degrees
        std::size_t first, count;                    // its stars in the file
    };
    struct File {
        std::string path;
        const unsigned char* bytes = nullptr;  // mapped
        std::size_t size = 0;
        int type = 0;
        double magMin = 0, magStep = 0;  // magnitudes
        std::size_t recordsOffset = 0;
        std::vector<Zone> zones;
    };
    template <typename Wanted>
    void collect(const Wanted& wanted, double magLimit, std::vector<CatalogueStar>& out) const;

    std::vector<File> files_;
    double completeTo_ = 0;
    std::size_t starCount_ = 0;
};

}  // namespace strtools

// The sky files strchart draws its background from (data/sky-*.bin, made by
// tools/skybuild from the d3-celestial catalogue): Hipparcos stars with their
// names, constellation figures, boundaries and names, and deep-sky objects.
// Positions are J2000.0 right ascension and declination in degrees.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace strtools {

inline constexpr const char* SKY_FILES[] = {"sky-stars.bin",      "sky-starnames.bin",      "sky-figures.bin",
                                            "sky-boundaries.bin", "sky-constellations.bin", "sky-dsos.bin"};

struct CatalogueStar {
    std::int32_t hip = 0;    // Hipparcos catalogue number
    double ra = 0, dec = 0;  // degrees
    float magnitude = 0;     // visual
    float colour = 0;        // B-V; NaN when the catalogue has none
};

struct StarName {
    std::int32_t hip = 0;
    std::string proper;         // "Vega", UTF-8; may be empty
    std::string bayer;          // "α", "κ1", "c"; may be empty
    std::string flamsteed;      // "3"; may be empty
    std::string constellation;  // "Lyr"
};

struct SkyVertex {
    double ra, dec;
};

// A constellation's figure, or one stretch of boundary between two constellations.
struct SkyLines {
    std::string id;  // "And" for a figure; "And,Lac" for a boundary
    std::vector<std::vector<SkyVertex>> lines;
};

struct ConstellationName {
    std::string abbreviation;  // "And"
    std::string name;          // "Andromeda"
    int rank = 1;              // 1 the most prominent .. 3
    double ra = 0, dec = 0;    // where the name is written
};

enum class DeepSkyKind {
    Galaxy,
    GalaxyCluster,
    OpenCluster,
    GlobularCluster,
    Nebula,
    PlanetaryNebula,
    Remnant,
    Asterism
};

struct DeepSkyObject {
    std::string designation;  // "M31", "NGC 891", "IC 434"
    std::string name;         // "Andromeda Galaxy" for a Messier object with one; else empty
    DeepSkyKind kind = DeepSkyKind::Galaxy;
    double ra = 0, dec = 0;
    float magnitude = 0;
    float sizeArcmin = 0;  // major axis; 0 when unknown
};

// The star file keeps its index in memory and reads the stars of the cells a
// field touches, brightest first within each cell, so a small field or a
// bright limit reads little of the file.
class StarCatalogue {
public:
    // False with error set when the file cannot be read or is not a star file.
    bool open(const std::string& path, std::string& error);

    // Every star brighter than or as bright as magLimit whose cell meets the
    // circle of radiusDegrees about (ra, dec): a superset of the stars within
    // the circle, which the caller trims to its field.
    std::vector<CatalogueStar> starsNear(double ra, double dec, double radiusDegrees, double magLimit) const;
    // Every star brighter than or as bright as magLimit with decMin <= dec <= decMax (cells again).
    std::vector<CatalogueStar> starsInBand(double decMin, double decMax, double magLimit) const;
    std::size_t size() const { return starCount_; }

private:
    void readCells(std::size_t band, std::size_t firstCell, std::size_t lastCell, double magLimit,
                   std::vector<CatalogueStar>& out) const;

    mutable std::ifstream file_;
    std::size_t starCount_ = 0;
    std::vector<std::uint16_t> cellsInBand_;
    std::vector<std::size_t> firstCellOfBand_;
    std::vector<std::uint32_t> cellStart_;  // first star of each cell, then the star count
    std::size_t recordsOffset_ = 0;
};

struct SkyData {
    StarCatalogue stars;
    std::vector<StarName> names;  // by catalogue number
    std::vector<SkyLines> figures, boundaries;
    std::vector<ConstellationName> constellations;
    std::vector<DeepSkyObject> deepSky;  // brightest first

    const StarName* nameOf(std::int32_t hip) const;
};

// Loads every sky file from folder ("" or ending in '/'). False with error
// naming the file and the fault when one is missing or damaged.
bool loadSkyData(const std::string& folder, SkyData& sky, std::string& error);

}  // namespace strtools

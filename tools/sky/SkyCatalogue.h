// The sky files the finder charts draw their background from (data/sky-*.bin,
// made by tools/skybuild from the d3-celestial catalogue, layouts in
// data/README.md): Hipparcos stars with their names, constellation figures,
// boundaries and names, and deep-sky objects. Positions are J2000.0 right
// ascension and declination in degrees. Nothing here draws: the program
// itself may read the sky (the constellation of a position) without any
// renderer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sky/ConstellationMap.h"
#include "tools/sky/SkyLines.h"

namespace strtools {

enum class SkyPart { Stars, Names, Figures, Boundaries, Constellations, DeepSky };

struct SkyPartFile {
    SkyPart part;
    const char* file;   // "sky-stars.bin"
    const char* magic;  // the 8 bytes it begins with
    const char* what;   // what a chart goes without when the file cannot be used: "the Hipparcos stars"
};

inline constexpr SkyPartFile SKY_FILES[] = {
    {SkyPart::Stars, "sky-stars.bin", "VLSTARS2", "the Hipparcos stars"},
    {SkyPart::Names, "sky-starnames.bin", "VLNAMES2", "the star names"},
    {SkyPart::Figures, "sky-figures.bin", "VLLINES2", "the constellation figures"},
    {SkyPart::Boundaries, "sky-boundaries.bin", "VLLINES2", "the constellation boundaries"},
    {SkyPart::Constellations, "sky-constellations.bin", "VLCONST2", "the constellation names"},
    {SkyPart::DeepSky, "sky-dsos.bin", "VLDSOS02", "the deep-sky objects"},
};

const SkyPartFile& skyPartFile(SkyPart part);

struct CatalogueStar {
    std::int32_t hip = 0;    // Hipparcos catalogue number; 0 for a star of another catalogue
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

struct ConstellationName {
    std::string abbreviation;  // "And"
    std::string name;          // "Andromeda"
    int rank = 1;              // 1 the most prominent .. 3
    double ra = 0, dec = 0;    // where the name is written
};

enum class DeepSkyKind { Galaxy, GalaxyCluster, OpenCluster, GlobularCluster, Nebula, PlanetaryNebula, Remnant, Asterism };

struct DeepSkyObject {
    std::string designation;  // "M31", "NGC 891", "IC 434"
    std::string name;         // "Andromeda Galaxy" for a Messier object with one; else empty
    DeepSkyKind kind = DeepSkyKind::Galaxy;
    double ra = 0, dec = 0;
    float magnitude = 0;
    float sizeArcmin = 0;  // major axis; 0 when unknown
};

// The stars of sky-stars.bin, held in memory with their index of
// declination bands and right ascension cells, brightest first within each
// cell, so a field decodes only the stars of its cells down to its limit.
class StarCatalogue {
public:
    // From the body of the star file (after its header); false with error set
    // when the bytes are not a consistent star file.
    bool load(std::vector<char> body, std::string& error);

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

    std::vector<char> bytes_;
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
    ConstellationMap constellationMap;   // from the boundaries

    bool has(SkyPart part) const { return (loaded & (1u << static_cast<unsigned>(part))) != 0; }
    unsigned loaded = 0;  // a bit per SkyPart

    const StarName* nameOf(std::int32_t hip) const;

    // The IAU abbreviation ("Aql") of the constellation that holds the
    // J2000.0 direction (degrees); empty without the boundaries.
    std::string_view constellationAt(double raDegrees, double decDegrees) const {
        return constellationMap.at(raDegrees, decDegrees);
    }
};

// Loads one sky file from folder ("" or ending in '/') into sky. False with
// problem set to one line naming the file and its fault ("/usr/share/velorbis/
// sky-dsos.bin is a FIFO, not a regular file"; "... damaged: its checksum
// does not match its contents"); that part of sky is then left empty.
bool loadSkyPart(const std::string& folder, SkyPart part, SkyData& sky, std::string& problem);

// Loads every sky file from folder. Each file stands alone: one that is
// missing, not a regular file or damaged is left out (its part stays empty)
// and named in problems. True when every file loaded.
bool loadSkyData(const std::string& folder, SkyData& sky, std::vector<std::string>& problems);

}  // namespace strtools

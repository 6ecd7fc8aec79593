#include "tools/sky/SkyCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "tools/sky/SkyFile.h"

namespace strtools {

namespace {

constexpr double MICRO = 1e-6;
constexpr std::int64_t BAND_MICRO = 3'000'000;
constexpr std::size_t STAR_RECORD_SIZE = 16;
constexpr std::int16_t NO_COLOUR = -32768;

// Little-endian fields of a byte buffer; any read past the end marks it failed.
class Cursor {
public:
    Cursor(const char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == size_; }
    std::uint64_t unsignedOf(std::size_t size) {
        if (!ok_ || size_ - at_ < size) {
            ok_ = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(bytes_[at_ + i])} << (8 * i);
        at_ += size;
        return value;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(unsignedOf(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(unsignedOf(2)); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(unsignedOf(4)); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double degrees() { return i32() * MICRO; }
    std::string text() {
        const std::size_t size = u8();
        if (!ok_ || size_ - at_ < size) {
            ok_ = false;
            return {};
        }
        std::string value(bytes_ + at_, size);
        at_ += size;
        return value;
    }

private:
    const char* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// A count read from a file may claim more entries than its bytes could hold;
// reserving only what the bytes allow keeps a damaged file from exhausting memory.
std::size_t plausible(std::uint32_t count, std::size_t bytes, std::size_t leastEntrySize) {
    return std::min<std::size_t>(count, bytes / leastEntrySize);
}

// A body of count entries: readEntry reads one from the cursor into the
// entry, false when its bytes make no sense. True when every entry was read
// and nothing is left over.
template <typename Entry, typename ReadEntry>
bool loadEntries(std::vector<char> body, std::size_t leastEntrySize, std::vector<Entry>& out, ReadEntry readEntry) {
    Cursor in(body.data(), body.size());
    const std::uint32_t count = in.u32();
    out.reserve(plausible(count, body.size(), leastEntrySize));
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        Entry entry;
        if (!readEntry(in, entry)) return false;
        out.push_back(std::move(entry));
    }
    return in.ok() && in.atEnd();
}

bool loadLines(std::vector<char> body, std::vector<SkyLines>& out) {
    return loadEntries(std::move(body), 3, out, [](Cursor& in, SkyLines& feature) {
        feature.id = in.text();
        const std::uint16_t lines = in.u16();
        for (std::uint16_t l = 0; l < lines && in.ok(); ++l) {
            std::vector<SkyVertex> line;
            const std::uint16_t points = in.u16();
            for (std::uint16_t p = 0; p < points && in.ok(); ++p) {
                const double ra = in.degrees();
                line.push_back({ra, in.degrees()});
            }
            feature.lines.push_back(std::move(line));
        }
        return true;
    });
}

bool loadNames(std::vector<char> body, std::vector<StarName>& out) {
    const bool read = loadEntries(std::move(body), 8, out, [](Cursor& in, StarName& name) {
        name.hip = in.i32();
        name.proper = in.text();
        name.bayer = in.text();
        name.flamsteed = in.text();
        name.constellation = in.text();
        return true;
    });
    // Lookups search by number.
    for (std::size_t i = 1; i < out.size(); ++i)
        if (out[i - 1].hip >= out[i].hip) return false;
    return read;
}

bool loadConstellations(std::vector<char> body, std::vector<ConstellationName>& out) {
    return loadEntries(std::move(body), 11, out, [](Cursor& in, ConstellationName& c) {
        c.abbreviation = in.text();
        c.name = in.text();
        c.rank = in.u8();
        c.ra = in.degrees();
        c.dec = in.degrees();
        return true;
    });
}

// The catalogue's object types, in the order the build tool numbers them.
constexpr DeepSkyKind KIND_OF_TYPE[] = {
    DeepSkyKind::GalaxyCluster,   DeepSkyKind::Galaxy,          DeepSkyKind::Galaxy,  DeepSkyKind::Galaxy,
    DeepSkyKind::Galaxy,          DeepSkyKind::Galaxy,          DeepSkyKind::Galaxy,  // gg g s s0 sd i e
    DeepSkyKind::OpenCluster,     DeepSkyKind::GlobularCluster,                       // oc gc
    DeepSkyKind::Nebula,          DeepSkyKind::Nebula,          DeepSkyKind::Nebula,  DeepSkyKind::Nebula,
    DeepSkyKind::Nebula,                                                                 // dn bn sfr rn en
    DeepSkyKind::PlanetaryNebula, DeepSkyKind::Remnant,         DeepSkyKind::Asterism};  // pn snr pos

bool loadDeepSky(std::vector<char> body, std::vector<DeepSkyObject>& out) {
    return loadEntries(std::move(body), 15, out, [](Cursor& in, DeepSkyObject& o) {
        o.ra = in.degrees();
        o.dec = in.degrees();
        o.magnitude = static_cast<float>(in.i16()) / 100.0f;
        o.sizeArcmin = static_cast<float>(in.u16()) / 10.0f;
        const std::uint8_t type = in.u8();
        if (type >= std::size(KIND_OF_TYPE)) return false;
        o.kind = KIND_OF_TYPE[type];
        o.designation = in.text();
        o.name = in.text();
        return true;
    });
}

}  // namespace

bool StarCatalogue::load(std::vector<char> body, std::string& error) {
    bytes_ = std::move(body);
    starCount_ = 0;
    cellsInBand_.clear();
    firstCellOfBand_.clear();
    cellStart_.clear();
    Cursor in(bytes_.data(), bytes_.size());
    const std::uint32_t count = in.u32();
    const std::uint16_t bands = in.u16();
    in.u16();
    std::size_t cells = 0;
    for (std::uint16_t b = 0; b < bands && in.ok(); ++b) {
        firstCellOfBand_.push_back(cells);
        cellsInBand_.push_back(in.u16());
        if (cellsInBand_.back() == 0) {
            error = "a band of its index has no cells";
            return false;
        }
        cells += cellsInBand_.back();
    }
    if (!in.ok() || bands == 0 || bytes_.size() / 4 < cells) {
        error = "its index is cut short";
        return false;
    }
    cellStart_.assign(cells + 1, 0);
    for (auto& start : cellStart_) start = in.u32();
    if (!in.ok()) {
        error = "its index is cut short";
        return false;
    }
    if (cellStart_.front() != 0 || cellStart_.back() != count || !std::is_sorted(cellStart_.begin(), cellStart_.end())) {
        error = "its index does not match its star count";
        return false;
    }
    recordsOffset_ = 8 + cellsInBand_.size() * 2 + cellStart_.size() * 4;
    if (bytes_.size() != recordsOffset_ + std::size_t{count} * STAR_RECORD_SIZE) {
        error = "its size does not match its star count";
        return false;
    }
    starCount_ = count;
    return true;
}

void StarCatalogue::readCells(std::size_t band, std::size_t firstCell, std::size_t lastCell, double magLimit,
                              std::vector<CatalogueStar>& out) const {
    const std::size_t from = firstCellOfBand_[band] + firstCell, to = firstCellOfBand_[band] + lastCell + 1;
    for (std::size_t cell = from; cell < to; ++cell) {
        const std::size_t first = cellStart_[cell], end = cellStart_[cell + 1];
        Cursor in(bytes_.data() + recordsOffset_ + first * STAR_RECORD_SIZE, (end - first) * STAR_RECORD_SIZE);
        for (std::size_t s = first; s < end; ++s) {
            CatalogueStar star;
            star.ra = in.degrees();
            star.dec = in.degrees();
            star.hip = in.i32();
            star.magnitude = static_cast<float>(in.i16()) / 100.0f;
            const std::int16_t colour = in.i16();
            star.colour =
                colour == NO_COLOUR ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(colour) / 1000.0f;
            // Brightest first within a cell: the rest of the cell is fainter still.
            if (star.magnitude > magLimit) break;
            out.push_back(star);
        }
    }
}

std::vector<CatalogueStar> StarCatalogue::starsInBand(double decMin, double decMax, double magLimit) const {
    std::vector<CatalogueStar> out;
    const auto bandOf = [&](double dec) {
        const auto micro = static_cast<std::int64_t>(std::floor((std::clamp(dec, -90.0, 90.0) + 90.0) / MICRO));
        return std::min<std::size_t>(cellsInBand_.size() - 1, static_cast<std::size_t>(micro / BAND_MICRO));
    };
    for (std::size_t b = bandOf(decMin); b <= bandOf(decMax); ++b) readCells(b, 0, cellsInBand_[b] - 1u, magLimit, out);
    return out;
}

std::vector<CatalogueStar> StarCatalogue::starsNear(double ra, double dec, double radiusDegrees,
                                                    double magLimit) const {
    std::vector<CatalogueStar> out;
    if (cellsInBand_.empty()) return out;
    const double top = dec + radiusDegrees, bottom = dec - radiusDegrees;
    // A circle that holds a pole takes whole bands from the pole to its far edge.
    if (top >= 90.0 || bottom <= -90.0) return starsInBand(std::max(bottom, -90.0), std::min(top, 90.0), magLimit);
    const auto bands = cellsInBand_.size();
    const std::size_t firstBand = std::min<std::size_t>(bands - 1, static_cast<std::size_t>((bottom + 90.0) / 3.0));
    const std::size_t lastBand = std::min<std::size_t>(bands - 1, static_cast<std::size_t>((top + 90.0) / 3.0));
    const double sinRadius = sine(radiusDegrees * DEGREE_TO_RAD);
    for (std::size_t b = firstBand; b <= lastBand; ++b) {
        const double bandLow = -90.0 + 3.0 * static_cast<double>(b), bandHigh = bandLow + 3.0;
        // The circle is widest in right ascension at the band's edge nearer the pole.
        const double widest = std::max(std::fabs(bandLow), std::fabs(bandHigh));
        const double cosWidest = cosine(widest * DEGREE_TO_RAD);
        const std::size_t n = cellsInBand_[b];
        if (sinRadius >= cosWidest) {
            readCells(b, 0, n - 1, magLimit, out);
            continue;
        }
        const double halfWidth = arcsine(sinRadius / cosWidest) / DEGREE_TO_RAD;
        const double cellWidth = 360.0 / static_cast<double>(n);
        double from = ra - halfWidth, to = ra + halfWidth;
        if (to - from + cellWidth >= 360.0) {
            readCells(b, 0, n - 1, magLimit, out);
            continue;
        }
        from = std::fmod(from + 720.0, 360.0);
        to = std::fmod(to + 720.0, 360.0);
        const auto cellOf = [&](double a) { return std::min(n - 1, static_cast<std::size_t>(a / cellWidth)); };
        const std::size_t c1 = cellOf(from), c2 = cellOf(to);
        if (c1 <= c2) {
            readCells(b, c1, c2, magLimit, out);
        } else {  // across 0h
            readCells(b, c1, n - 1, magLimit, out);
            readCells(b, 0, c2, magLimit, out);
        }
    }
    return out;
}

const StarName* SkyData::nameOf(std::int32_t hip) const {
    const auto it =
        std::lower_bound(names.begin(), names.end(), hip, [](const StarName& n, std::int32_t h) { return n.hip < h; });
    return it != names.end() && it->hip == hip ? &*it : nullptr;
}

const SkyPartFile& skyPartFile(SkyPart part) {
    for (const SkyPartFile& file : SKY_FILES)
        if (file.part == part) return file;
    return SKY_FILES[0];
}

namespace {

// Each part's load from a checked body (false with fault set when its
// entries make no sense) and the emptying of what a damaged file left.
struct PartLoader {
    SkyPart part;
    bool (*load)(std::vector<char> body, SkyData& sky, std::string& fault);
    void (*empty)(SkyData& sky);
};
constexpr PartLoader PART_LOADERS[] = {
    {SkyPart::Stars, [](std::vector<char> b, SkyData& s, std::string& f) { return s.stars.load(std::move(b), f); },
     [](SkyData& s) { s.stars = StarCatalogue(); }},
    {SkyPart::Names, [](std::vector<char> b, SkyData& s, std::string&) { return loadNames(std::move(b), s.names); },
     [](SkyData& s) { s.names.clear(); }},
    {SkyPart::Figures, [](std::vector<char> b, SkyData& s, std::string&) { return loadLines(std::move(b), s.figures); },
     [](SkyData& s) { s.figures.clear(); }},
    {SkyPart::Boundaries,
     [](std::vector<char> b, SkyData& s, std::string&) {
         if (!loadLines(std::move(b), s.boundaries)) return false;
         s.constellationMap = ConstellationMap(s.boundaries);
         return true;
     },
     [](SkyData& s) {
         s.boundaries.clear();
         s.constellationMap = ConstellationMap();
     }},
    {SkyPart::Constellations,
     [](std::vector<char> b, SkyData& s, std::string&) { return loadConstellations(std::move(b), s.constellations); },
     [](SkyData& s) { s.constellations.clear(); }},
    {SkyPart::DeepSky, [](std::vector<char> b, SkyData& s, std::string&) { return loadDeepSky(std::move(b), s.deepSky); },
     [](SkyData& s) { s.deepSky.clear(); }},
};

}  // namespace

bool loadSkyPart(const std::string& folder, SkyPart part, SkyData& sky, std::string& problem) {
    const SkyPartFile& file = skyPartFile(part);
    const std::string path = folder + file.file;
    const unsigned bit = 1u << static_cast<unsigned>(part);
    std::vector<char> body;
    const SkyFileRead read = readSkyFile(path, file.magic, body);
    std::string fault = read.reason;
    bool ok = read.fault == SkyFileFault::None;
    for (const PartLoader& loader : PART_LOADERS) {
        if (loader.part != part) continue;
        if (ok) {
            std::string entries = "its entries do not match its layout";
            ok = loader.load(std::move(body), sky, entries);
            if (!ok) fault = "damaged: " + entries;
        }
        // What was read of a damaged file is not drawn.
        if (!ok) loader.empty(sky);
    }
    if (!ok) {
        problem = path + " " + fault;
        sky.loaded &= ~bit;
        return false;
    }
    sky.loaded |= bit;
    return true;
}

bool loadSkyData(const std::string& folder, SkyData& sky, std::vector<std::string>& problems) {
    bool all = true;
    for (const SkyPartFile& file : SKY_FILES) {
        std::string problem;
        if (!loadSkyPart(folder, file.part, sky, problem)) {
            problems.push_back(problem);
            all = false;
        }
    }
    return all;
}

}  // namespace strtools

#include "tools/sky/ZoneStarCatalogue.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "system/FileIO.h"

namespace strtools {

namespace {

using Vector = std::array<double, 3>;

constexpr std::uint32_t ZONE_FILE_MAGIC = 0x835f040a;
constexpr std::size_t HEADER_SIZE = 32;
constexpr int DEEPEST_LEVEL = 7;

Vector plus(const Vector& a, const Vector& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vector minus(const Vector& a, const Vector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vector scaled(const Vector& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }
double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vector unit(const Vector& a) { return scaled(a, 1.0 / std::sqrt(dot(a, a))); }

Vector directionOf(double raDegrees, double decDegrees) {
    const double a = raDegrees * DEGREE_TO_RAD, d = decDegrees * DEGREE_TO_RAD;
    return {cosine(d) * cosine(a), cosine(d) * sine(a), sine(d)};
}

struct Triangle {
    Vector c0, c1, c2;
};

// The icosahedron of the catalogue: its twelve corners and its twenty faces
// in the order that numbers the zones of level 0.
std::vector<Triangle> icosahedronFaces() {
    const double g = 0.5 * (1.0 + std::sqrt(5.0));
    const double b = 1.0 / std::sqrt(1.0 + g * g), a = b * g;
    const Vector corners[12] = {{a, -b, 0}, {a, b, 0},  {-a, b, 0},  {-a, -b, 0}, {0, a, -b}, {0, a, b},
                                {0, -a, b}, {0, -a, -b}, {-b, 0, a}, {b, 0, a},   {b, 0, -a}, {-b, 0, -a}};
    static constexpr int FACES[20][3] = {{1, 0, 10}, {0, 1, 9},  {0, 9, 6},  {9, 8, 6},  {0, 7, 10},
                                         {6, 7, 0},  {7, 6, 3},  {6, 8, 3},  {11, 10, 7}, {7, 3, 11},
                                         {3, 2, 11}, {2, 3, 8},  {10, 11, 4}, {2, 4, 11}, {5, 4, 2},
                                         {2, 8, 5},  {4, 1, 10}, {4, 5, 1},  {5, 9, 1},  {8, 9, 5}};
    std::vector<Triangle> faces;
    for (const auto& f : FACES) faces.push_back({corners[f[0]], corners[f[1]], corners[f[2]]});
    return faces;
}

// The zones of a level in their order: zone 4i + k of a level is child k of
// zone i of the level above, the children being the three corner triangles
// and the middle one.
std::vector<Triangle> zonesOfLevel(int level) {
    std::vector<Triangle> zones = icosahedronFaces();
    for (int l = 0; l < level; ++l) {
        std::vector<Triangle> next;
        next.reserve(zones.size() * 4);
        for (const Triangle& t : zones) {
            const Vector e0 = unit(plus(t.c1, t.c2)), e1 = unit(plus(t.c2, t.c0)), e2 = unit(plus(t.c0, t.c1));
            next.push_back({t.c0, e2, e1});
            next.push_back({e2, t.c1, e0});
            next.push_back({e1, e0, t.c2});
            next.push_back({e0, e1, e2});
        }
        zones = std::move(next);
    }
    return zones;
}

// The low bits of v as a signed number of that many bits.
std::int32_t signedBits(std::uint32_t v, int bits) {
    const std::uint32_t mask = (std::uint32_t{1} << bits) - 1, sign = std::uint32_t{1} << (bits - 1);
    v &= mask;
    return static_cast<std::int32_t>(v ^ sign) - static_cast<std::int32_t>(sign);
}

std::uint32_t little32(const unsigned char* b) {
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

bool readAt(int fd, void* into, std::size_t size, off_t offset) {
    auto* bytes = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The level a file's name gives ("stars_3_1v0_4.cat": 3), or -1.
int levelInName(const std::string& name) {
    if (name.rfind("stars_", 0) != 0 || name.size() < 11 || name.compare(name.size() - 4, 4, ".cat") != 0) return -1;
    const char c = name[6];
    return c >= '0' && c <= '9' && name[7] == '_' ? c - '0' : -1;
}

}  // namespace

ZoneStarCatalogue::~ZoneStarCatalogue() {
    for (File& file : files_)
        if (file.bytes != nullptr) munmap(const_cast<unsigned char*>(file.bytes), file.size);
}

std::vector<std::string> ZoneStarCatalogue::paths() const {
    std::vector<std::string> out;
    for (const File& file : files_) out.push_back(file.path);
    return out;
}

bool ZoneStarCatalogue::open(const std::string& folder, std::vector<std::string>& notes, std::string& why) {
    std::vector<std::pair<int, std::string>> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const int level = levelInName(name);
        if (level >= 0) names.push_back({level, name});
    }
    if (error) {
        why = folder + ": " + error.message();
        return false;
    }
    std::sort(names.begin(), names.end());
    double deepestMin = 0;
    for (const auto& [nameLevel, name] : names) {
        const std::string path = folder + name;
        const auto passOver = [&](const std::string& reason) { notes.push_back(path + " " + reason + "; passed over"); };
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            passOver(std::string("cannot be opened: ") + std::strerror(errno));
            continue;
        }
        struct Closer {
            int fd;
            ~Closer() { close(fd); }
        } closer{fd};
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            passOver(std::string("is ") + (fstat(fd, &info) == 0 ? fileTypeName(info.st_mode) : "unreadable") +
                     ", not a regular file");
            continue;
        }
        unsigned char header[HEADER_SIZE];
        const auto size = static_cast<std::size_t>(info.st_size);
        if (size < HEADER_SIZE || !readAt(fd, header, HEADER_SIZE, 0) || little32(header) != ZONE_FILE_MAGIC) {
            passOver("is not a star catalogue of this layout");
            continue;
        }
        const auto field = [&](int i) { return static_cast<std::int32_t>(little32(header + 4 * i)); };
        const int type = field(1), major = field(2), level = field(4);
        const std::int32_t magMin = field(5), magRange = field(6), magSteps = field(7);
        if ((type != 0 && type != 1) || major != 0 || level < 0 || level > DEEPEST_LEVEL || magSteps <= 0 ||
            magRange <= 0) {
            passOver("is not a star catalogue of this layout");
            continue;
        }
        const std::size_t zoneCount = std::size_t{20} << (2 * level);
        const std::size_t recordSize = type == 0 ? 28 : 10;
        std::vector<unsigned char> counts(zoneCount * 4);
        if (size < HEADER_SIZE + counts.size() || !readAt(fd, counts.data(), counts.size(), HEADER_SIZE)) {
            passOver("is cut short");
            continue;
        }
        std::size_t stars = 0;
        for (std::size_t z = 0; z < zoneCount; ++z) stars += little32(counts.data() + 4 * z);
        // The zone counts announce the file's size; a file that differs is of
        // another layout or damaged, and none of its stars is believed.
        if (size != HEADER_SIZE + counts.size() + stars * recordSize) {
            passOver("does not have the size its zone counts announce (another layout, or damaged)");
            continue;
        }
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            passOver(std::string("cannot be mapped: ") + std::strerror(errno));
            continue;
        }
        File file;
        file.path = path;
        file.bytes = static_cast<const unsigned char*>(mapped);
        file.size = size;
        file.type = type;
        file.magMin = magMin / 1000.0;
        file.magStep = static_cast<double>(magRange) / magSteps / 1000.0;
        file.recordsOffset = HEADER_SIZE + counts.size();
        // The offsets of every zone share one scale, set by the corner that
        // lies farthest (in the tangent plane) from its zone's centre.
        const std::vector<Triangle> triangles = zonesOfLevel(level);
        double scale = 0;
        std::size_t first = 0;
        for (std::size_t z = 0; z < zoneCount; ++z) {
            const Triangle& t = triangles[z];
            Zone zone{};
            zone.centre = unit(plus(plus(t.c0, t.c1), t.c2));
            zone.axis0 = unit(cross({0, 0, 1}, zone.centre));
            zone.axis1 = cross(zone.centre, zone.axis0);
            double cosFarthest = 1;
            for (const Vector& corner : {t.c0, t.c1, t.c2}) {
                const Vector d = minus(corner, zone.centre);
                const double mu0 = dot(d, zone.axis0), mu1 = dot(d, zone.axis1);
                const double f = 1.0 / std::sqrt(1.0 - mu0 * mu0 - mu1 * mu1);
                scale = std::max({scale, std::fabs(mu0) * f, std::fabs(mu1) * f});
                cosFarthest = std::min(cosFarthest, dot(corner, zone.centre));
            }
            zone.radius = arccosine(std::clamp(cosFarthest, -1.0, 1.0)) * DEGREES_PER_RADIAN;
            zone.centreDec = arcsine(std::clamp(zone.centre[2], -1.0, 1.0)) * DEGREES_PER_RADIAN;
            zone.first = first;
            zone.count = little32(counts.data() + 4 * z);
            first += zone.count;
            file.zones.push_back(zone);
        }
        scale /= type == 0 ? 2147483647.0 : 524287.0;
        for (Zone& zone : file.zones) {
            zone.axis0 = scaled(zone.axis0, scale);
            zone.axis1 = scaled(zone.axis1, scale);
        }
        // Each deeper file takes over from its minimum; the deepest one's range
        // ends where the catalogue stops being complete.
        if (files_.empty() || file.magMin > deepestMin) {
            deepestMin = file.magMin;
            completeTo_ = (magMin + magRange) / 1000.0;
        }
        starCount_ += stars;
        files_.push_back(std::move(file));
    }
    if (files_.empty()) {
        why = "no star catalogue of Stellarium's layout in " + folder;
        return false;
    }
    return true;
}

template <typename Wanted>
void ZoneStarCatalogue::collect(const Wanted& wanted, double magLimit, std::vector<CatalogueStar>& out) const {
    out.reserve(out.size() + 4096);
    for (const File& file : files_) {
        if (file.magMin > magLimit) continue;
        const std::size_t recordSize = file.type == 0 ? 28 : 10;
        for (const Zone& zone : file.zones) {
            if (zone.count == 0 || !wanted(zone)) continue;
            const unsigned char* record = file.bytes + file.recordsOffset + zone.first * recordSize;
            for (std::size_t i = 0; i < zone.count; ++i, record += recordSize) {
                std::int32_t hip = 0, x0 = 0, x1 = 0;
                unsigned colourStep = 0, magnitudeStep = 0;
                if (file.type == 0) {
                    hip = signedBits(little32(record), 24);
                    x0 = static_cast<std::int32_t>(little32(record + 4));
                    x1 = static_cast<std::int32_t>(little32(record + 8));
                    colourStep = record[12];
                    magnitudeStep = record[13];
                } else {
                    // 80 bits, least significant first: x0 20, x1 20, dx0 14, dx1 14, B-V 7, magnitude 5.
                    std::uint64_t low = 0;
                    for (int b = 7; b >= 0; --b) low = low << 8 | record[b];
                    const std::uint32_t high = record[8] | std::uint32_t{record[9]} << 8;
                    x0 = signedBits(static_cast<std::uint32_t>(low), 20);
                    x1 = signedBits(static_cast<std::uint32_t>(low >> 20), 20);
                    colourStep = (high >> 4) & 0x7F;
                    magnitudeStep = (high >> 11) & 0x1F;
                }
                const double magnitude = file.magMin + file.magStep * magnitudeStep;
                if (magnitude > magLimit) break;  // brightest first: the rest of the zone is fainter
                const Vector p = plus(zone.centre, plus(scaled(zone.axis0, x0), scaled(zone.axis1, x1)));
                CatalogueStar star;
                star.hip = hip;
                star.ra = arctangent2(p[1], p[0]) * DEGREES_PER_RADIAN;
                if (star.ra < 0) star.ra += 360;
                star.dec = arctangent2(p[2], hypotenuse(p[0], p[1])) * DEGREES_PER_RADIAN;
                star.magnitude = static_cast<float>(magnitude);
                star.colour = static_cast<float>(colourStep * (4.0 / 127.0) - 0.5);
                out.push_back(star);
            }
        }
    }
}

std::vector<CatalogueStar> ZoneStarCatalogue::starsNear(double ra, double dec, double radiusDegrees,
                                                        double magLimit) const {
    std::vector<CatalogueStar> out;
    const Vector centre = directionOf(ra, dec);
    collect(
        [&](const Zone& zone) {
            const double reach = std::min(180.0, radiusDegrees + zone.radius);
            return dot(centre, zone.centre) >= cosine(reach * DEGREE_TO_RAD) - 1e-12;
        },
        magLimit, out);
    return out;
}

std::vector<CatalogueStar> ZoneStarCatalogue::starsInBand(double decMin, double decMax, double magLimit) const {
    std::vector<CatalogueStar> out;
    collect(
        [&](const Zone& zone) {
            return zone.centreDec - zone.radius <= decMax && zone.centreDec + zone.radius >= decMin;
        },
        magLimit, out);
    return out;
}

}  // namespace strtools

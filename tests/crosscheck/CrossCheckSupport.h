// What the cross-checks share: a working folder for the runs' files with the
// theory store pointed at the real data, a reader of the STR records they
// leave, and the angle between two positions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "system/DeviceError.h"

namespace crosscheck {

constexpr double DEGREE = 0.017453292519943295;
constexpr double ARCSECONDS_PER_RADIAN = 206264.80624709636;

// One position record as the star-chart program reads it back: right
// ascension in minutes of time, declination in minutes of arc.
struct StoredPosition {
    std::string label;
    float magnitude;
    double rightAscension;  // radians
    double declination;     // radians
};

inline std::uint64_t littleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

inline double doubleAt(const std::string& bytes, std::size_t at) {
    const std::uint64_t bits = littleEndian(bytes, at, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline float floatAt(const std::string& bytes, std::size_t at) {
    const auto bits = static_cast<std::uint32_t>(littleEndian(bytes, at, 4));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The records of a whole STR file (194-byte header, 72 bytes a record); an
// empty list when the file is missing or shorter than its count says.
inline std::vector<StoredPosition> readStoredPositions(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<StoredPosition> out;
    if (bytes.size() < 194) return out;
    const auto count = static_cast<std::int16_t>(littleEndian(bytes, 192, 2));
    if (bytes.size() < 194 + 72 * static_cast<std::size_t>(count)) return out;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = 194 + 72 * static_cast<std::size_t>(i);
        const std::string label(bytes.c_str() + at, strnlen(bytes.c_str() + at, 32));
        // minutes of time = 60 * 12/pi * alpha; minutes of arc = 60 * 180/pi * delta
        out.push_back({label, floatAt(bytes, at + 32), doubleAt(bytes, at + 36) / 60.0 / 3.819718634205488,
                       doubleAt(bytes, at + 44) / 60.0 / 57.29577951308232});
    }
    return out;
}

// Angle between two directions (radians in, arcseconds out), from the chord,
// which keeps its precision for small angles.
inline double separationArcsec(double ra1, double dec1, double ra2, double dec2) {
    const double dx = std::cos(dec1) * std::cos(ra1) - std::cos(dec2) * std::cos(ra2);
    const double dy = std::cos(dec1) * std::sin(ra1) - std::cos(dec2) * std::sin(ra2);
    const double dz = std::sin(dec1) - std::sin(dec2);
    const double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
    return 2.0 * std::asin(chord / 2.0) * ARCSECONDS_PER_RADIAN;
}

// A fresh working folder for the runs' output, the real PLANETS.NDX and
// PLANETS.DAT of the source tree as the theory.
class RunFolder {
public:
    RunFolder() {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "velorbis-crosscheck-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        std::filesystem::current_path(folder_);
        ioErrorFlag = 0;
    }
    ~RunFolder() {
        ioErrorFlag = 0;
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool ready() const { return !folder_.empty(); }

private:
    std::filesystem::path previous_;
    std::string folder_;
};

// The largest difference seen per body, with where it was, for the report
// the tests print beside their verdicts.
struct Worst {
    double value = 0;
    std::string where;
    void see(double v, const std::string& label) {
        if (v > value) {
            value = v;
            where = label;
        }
    }
};

}  // namespace crosscheck

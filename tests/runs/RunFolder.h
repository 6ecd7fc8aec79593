// A fresh folder as the working directory for each test, since the program
// names its output relative to it, and small readers for what a run leaves.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "system/DeviceError.h"
#include "system/FileFaults.h"

class RunFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "velorbis-runs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::filesystem::current_path(folder_);
        ioErrorFlag = 0;
        clearFileFaults();
    }
    void TearDown() override {
        clearFileFaults();
        ioErrorFlag = 0;
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

    static void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
    static std::string readFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every entry of a folder, hidden ones (temporary files) included.
    static std::vector<std::string> entries(const std::string& folder = ".") {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path previous_;
    std::string folder_;
};

// Fields of a record of an STR file's bytes, read little-endian.
inline std::uint64_t littleEndianAt(const std::string& bytes, std::size_t offset, std::size_t size) {
    std::uint64_t bits = 0;
    for (std::size_t i = size; i-- > 0;) bits = bits << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return bits;
}
inline std::int16_t int16At(const std::string& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(littleEndianAt(bytes, offset, 2));
}
inline double doubleAt(const std::string& bytes, std::size_t offset) {
    return std::bit_cast<double>(littleEndianAt(bytes, offset, 8));
}
inline float floatAt(const std::string& bytes, std::size_t offset) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(littleEndianAt(bytes, offset, 4)));
}

struct DecodedRecord {
    std::string label;
    float magnitude;
    double rightAscension;  // minutes of time
    double declination;     // minutes of arc
    std::int16_t flag;
    std::int16_t objectCode;
    bool reservedZero;
};

// The records of a file's bytes (header 194 bytes, 72 a record).
inline std::vector<DecodedRecord> decodeRecords(const std::string& bytes) {
    std::vector<DecodedRecord> records;
    if (bytes.size() < 194) return records;
    const int count = int16At(bytes, 192);
    for (int i = 0; i < count && 194 + 72 * (i + 1) <= static_cast<int>(bytes.size()); ++i) {
        const std::size_t at = 194 + 72 * static_cast<std::size_t>(i);
        DecodedRecord r;
        r.label = std::string(bytes.c_str() + at);
        r.magnitude = floatAt(bytes, at + 32);
        r.rightAscension = doubleAt(bytes, at + 36);
        r.declination = doubleAt(bytes, at + 44);
        r.flag = int16At(bytes, at + 52);
        r.objectCode = int16At(bytes, at + 62);
        r.reservedZero = true;
        for (std::size_t k = 54; k < 62; ++k) r.reservedZero = r.reservedZero && bytes[at + k] == 0;
        for (std::size_t k = 64; k < 72; ++k) r.reservedZero = r.reservedZero && bytes[at + k] == 0;
        records.push_back(r);
    }
    return records;
}

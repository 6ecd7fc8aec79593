// Small PLANETS.NDX / PLANETS.DAT pairs written into a folder of their own,
// for the tests of the theory store and of the positions computed from it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "astro/TheoryStore.h"
#include "console/DeviceError.h"
#include "console/FileFaults.h"

namespace theory_fixture {

// The 18 series of one record, cell 6 c + p for coordinate c, power p.
using RecordSeries = std::array<std::vector<TheoryTerm>, THEORY_SERIES>;

inline int cell(int coordinate, int power) { return THEORY_POWERS * coordinate + power; }

inline void appendInt16(std::string& bytes, int value) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>(v >> 8));
}

inline void appendDouble(std::string& bytes, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<char>((bits >> (8 * k)) & 0xFF));
}

// One 72-byte index record: the first-term index in the first cell and the
// 18 term counts.
inline std::string indexRecordBytes(int firstTerm, const std::array<int, THEORY_SERIES>& counts) {
    std::string bytes;
    for (int s = 0; s < THEORY_SERIES; ++s) {
        appendInt16(bytes, s == 0 ? firstTerm : 0);
        appendInt16(bytes, counts[s]);
    }
    return bytes;
}

inline std::string termBytes(const std::vector<TheoryTerm>& terms) {
    std::string bytes;
    for (const TheoryTerm& t : terms) {
        appendDouble(bytes, t.amplitude);
        appendDouble(bytes, t.phase);
        appendDouble(bytes, t.frequency);
    }
    return bytes;
}

// A fresh folder; the store is started with it as prefix. The console flag
// and injected faults are cleared before and after.
class TheoryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velorbis-theory-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        ioErrorFlag = 0;
        clearFileFaults();
        initPlanetTheory(prefix().c_str());
    }
    void TearDown() override {
        releaseAllPlanetTheory();
        clearFileFaults();
        ioErrorFlag = 0;
        std::filesystem::remove_all(folder_);
    }

    std::string prefix() const { return folder_ + "/"; }

    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream out(folder_ + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }

    void removeFile(const std::string& name) const { std::filesystem::remove(folder_ + "/" + name); }

    // Nine index records and the terms of the given records, record after
    // record in number order; records not given are empty.
    void writeTheory(const std::map<int, RecordSeries>& records) const {
        std::string index, terms;
        int first = 0;
        for (int r = 0; r < THEORY_RECORDS; ++r) {
            std::array<int, THEORY_SERIES> counts{};
            const auto found = records.find(r);
            if (found != records.end()) {
                for (int s = 0; s < THEORY_SERIES; ++s) {
                    counts[s] = static_cast<int>(found->second[s].size());
                    terms += termBytes(found->second[s]);
                }
            }
            index += indexRecordBytes(first, counts);
            for (int c : counts) first += c;
        }
        writeFile("PLANETS.NDX", index);
        writeFile("PLANETS.DAT", terms);
    }

    // A record whose series are single constant terms: longitude L and
    // latitude B (rad) and radius R (AU) at every time.
    static RecordSeries constantRecord(double L, double B, double R) {
        RecordSeries series;
        series[cell(0, 0)] = {{L, 0.0, 0.0}};
        series[cell(1, 0)] = {{B, 0.0, 0.0}};
        series[cell(2, 0)] = {{R, 0.0, 0.0}};
        return series;
    }

    std::string folder_;
};

// The program's own data files, every record loaded.
class ProgramTheory : public ::testing::Test {
protected:
    void SetUp() override {
        ioErrorFlag = 0;
        initPlanetTheory(VELORBIS_SOURCE_DIR "/data/");
        for (int r = 0; r < THEORY_RECORDS; ++r) loadPlanetTheory(r);
        ASSERT_EQ(ioErrorFlag, 0);
    }
    void TearDown() override { releaseAllPlanetTheory(); }
};

}  // namespace theory_fixture

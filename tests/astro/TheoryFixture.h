// Small PLANETS.NDX / PLANETS.DAT pairs held in memory and lent to the
// loader, for the tests of the loader and of the positions computed from it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "astro/PlanetTheory.h"
#include "astro/TheoryLoader.h"

namespace theory_fixture {

// One term of PLANETS.DAT: A cos(B + C tau).
struct TheoryTerm {
    double amplitude;
    double phase;
    double frequency;
};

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

// The two files as byte strings; a file not written is missing, a read may
// be made to fail.
class MemoryTheoryFiles : public TheoryFileReader {
public:
    std::map<TheoryFile, std::string> files;
    std::string failReadsOf;   // when set: the reason every read of `failing` fails with
    TheoryFile failing = TheoryFile::Terms;

    TheoryRead read(TheoryFile file, std::uint64_t offset, void* buffer, std::size_t size) override {
        TheoryRead got;
        if (!failReadsOf.empty() && file == failing) {
            got.error = failReadsOf;
            return got;
        }
        const std::string& bytes = files[file];
        if (offset >= bytes.size()) return got;
        got.bytes = std::min<std::size_t>(size, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, got.bytes);
        return got;
    }
};

// The program's own data files, read whole.
class DataFiles : public MemoryTheoryFiles {
public:
    DataFiles() {
        for (TheoryFile file : {TheoryFile::Index, TheoryFile::Terms}) {
            std::ifstream in(std::string(VELORBIS_SOURCE_DIR "/data/") + theoryFileName(file), std::ios::binary);
            files[file] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
};

// Files in memory and the theory built from them so far.
class TheoryFolder : public ::testing::Test {
protected:
    void writeFile(const std::string& name, const std::string& bytes) {
        files_.files[name == "PLANETS.NDX" ? TheoryFile::Index : TheoryFile::Terms] = bytes;
    }

    // Loads the record into the theory beside those loaded before; false,
    // with the problem kept, when it is refused.
    bool load(int record) {
        TheoryRecordLoad loaded = loadTheoryRecord(files_, record);
        problem_ = loaded.problem;
        if (!loaded.record) return false;
        records_[record] = loaded.record;
        rebuild();
        return true;
    }
    void release(int record) {
        records_.erase(record);
        rebuild();
    }
    const PlanetTheory& theory() const { return theory_; }
    const TheoryProblem& problem() const { return problem_; }

    // Nine index records and the terms of the given records, record after
    // record in number order; records not given are empty.
    void writeTheory(const std::map<int, RecordSeries>& records) {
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

    void rebuild() {
        std::vector<std::shared_ptr<const TheoryRecord>> held;
        for (const auto& [number, record] : records_) held.push_back(record);
        theory_ = PlanetTheory(held);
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

    MemoryTheoryFiles files_;
    std::map<int, std::shared_ptr<const TheoryRecord>> records_;
    PlanetTheory theory_;
    TheoryProblem problem_;
};

// Every record of the program's own data files, loaded once for a suite.
class ProgramTheory : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DataFiles files;
        PlanetTheoryLoad loaded = loadPlanetTheory(files, {0, 1, 2, 3, 4, 5, 6, 7, 8});
        ASSERT_FALSE(loaded.problem) << describeTheoryProblem(loaded.problem);
        data_ = new PlanetTheory(loaded.theory);
    }
    static void TearDownTestSuite() {
        delete data_;
        data_ = nullptr;
    }
    static const PlanetTheory& theory() { return *data_; }
    static inline PlanetTheory* data_ = nullptr;
};

}  // namespace theory_fixture

#include "astro/TheoryLoader.h"
#include "astro/Elementary.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Plausible distances from the Sun (AU) of each record's body, a little
// outside its perihelion and aphelion.
struct RadiusRange {
    double least, greatest;
};
constexpr RadiusRange RECORD_RADIUS_RANGES[THEORY_RECORDS] = {
    {0.97, 1.03}, {0.30, 0.47}, {0.71, 0.73}, {0.97, 1.03}, {1.37, 1.68},
    {4.9, 5.5},   {8.9, 10.2},  {18.1, 20.2}, {29.6, 30.5},
};

constexpr const char* BODY_OF_RECORD[THEORY_RECORDS] = {"the Earth", "Mercury", "Venus",  "the Earth", "Mars",
                                                        "Jupiter",   "Saturn",  "Uranus", "Neptune"};

std::int16_t littleEndianInt16(const unsigned char* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

double littleEndianDouble(const unsigned char* bytes) {
    std::uint64_t bits;
    std::memcpy(&bits, bytes, sizeof bits);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i, bits >>= 8) swapped = (swapped << 8) | (bits & 0xFF);
        bits = swapped;
    }
    return std::bit_cast<double>(bits);
}

TheoryRecordLoad refused(TheoryProblem::Kind kind, TheoryFile file, std::string reason) {
    return {nullptr, TheoryProblem{kind, file, std::move(reason)}};
}

TheoryRecordLoad damaged(TheoryFile file, int record, const std::string& what) {
    return refused(TheoryProblem::Kind::Damaged, file, "record " + std::to_string(record) + " " + what);
}

// Reads exactly size bytes, or says why not.
bool readExactly(TheoryFileReader& files, TheoryFile file, std::uint64_t offset, void* buffer, std::size_t size,
                 int record, TheoryRecordLoad& failure) {
    const TheoryRead got = files.read(file, offset, buffer, size);
    if (!got.error.empty()) {
        failure = refused(TheoryProblem::Kind::Unreadable, file, got.error);
        return false;
    }
    if (got.bytes < size) {
        failure = damaged(file, record, "needs bytes beyond its end");
        return false;
    }
    return true;
}

std::string distanceText(double au) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", au);
    return text;
}

TheoryRecordLoad loadRecord(TheoryFileReader& files, int record) {
    TheoryRecordLoad failure;
    unsigned char bytes[THEORY_INDEX_RECORD_BYTES];
    if (!readExactly(files, TheoryFile::Index, std::uint64_t{THEORY_INDEX_RECORD_BYTES} * record, bytes, sizeof bytes,
                     record, failure))
        return failure;

    TheoryIndexRecord entry{};
    int termTotal = 0;
    for (int cell = 0; cell < THEORY_SERIES; ++cell) {
        entry.cells[cell].firstTerm = littleEndianInt16(bytes + 4 * cell);
        entry.cells[cell].termCount = littleEndianInt16(bytes + 4 * cell + 2);
        if (entry.cells[cell].termCount < 0) return damaged(TheoryFile::Index, record, "has a negative term count");
        termTotal += entry.cells[cell].termCount;
    }
    if (entry.cells[0].firstTerm < 0) return damaged(TheoryFile::Index, record, "has a negative first-term index");
    if (termTotal > THEORY_MAX_RECORD_TERMS) {
        return damaged(TheoryFile::Index, record,
                       "has " + std::to_string(termTotal) + " terms, more than the " +
                           std::to_string(THEORY_MAX_RECORD_TERMS) + " a record may hold");
    }
    // Without these the body would stand at the Sun, or at longitude 0.
    if (entry.cells[THEORY_POWERS * 0].termCount == 0)
        return damaged(TheoryFile::Index, record, "has no terms for its longitude");
    if (entry.cells[THEORY_POWERS * 2].termCount == 0)
        return damaged(TheoryFile::Index, record, "has no terms for its radius");

    // The terms come in one read as they lie in the file.
    // Every byte of both buffers is written before it is read.
    const std::size_t blockBytes = std::size_t{THEORY_TERM_BYTES} * static_cast<std::size_t>(termTotal);
    auto block = std::make_unique_for_overwrite<unsigned char[]>(blockBytes);
    if (!readExactly(files, TheoryFile::Terms, std::uint64_t{THEORY_TERM_BYTES} * entry.cells[0].firstTerm,
                     block.get(), blockBytes, record, failure))
        return failure;
    // Only the columns are kept, as the evaluation reads them.
    const std::size_t n = static_cast<std::size_t>(termTotal);
    auto columns = std::make_unique_for_overwrite<double[]>(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* at = block.get() + std::size_t{THEORY_TERM_BYTES} * i;
        for (std::size_t k = 0; k < 3; ++k) {
            columns[k * n + i] = littleEndianDouble(at + 8 * k);
            if (!std::isfinite(columns[k * n + i]))
                return damaged(TheoryFile::Terms, record, "holds a term that is not a finite number (term " +
                                                              std::to_string(i + 1) + " of " +
                                                              std::to_string(termTotal) + ")");
        }
    }
    block.reset();

    // At J2000.0 tau is 0: the radius is the sum of the first radius series.
    std::size_t first = 0;
    for (int cell = 0; cell < THEORY_POWERS * 2; ++cell) first += static_cast<std::size_t>(entry.cells[cell].termCount);
    double radius = 0.0;
    for (std::size_t i = first; i < first + static_cast<std::size_t>(entry.cells[THEORY_POWERS * 2].termCount); ++i)
        radius += columns[i] * cosine(columns[n + i]);
    const RadiusRange range = RECORD_RADIUS_RANGES[record];
    if (!(radius >= range.least && radius <= range.greatest)) {
        return damaged(TheoryFile::Terms, record,
                       "puts " + std::string(BODY_OF_RECORD[record]) + " " + distanceText(radius) +
                           " AU from the Sun at J2000.0, outside " + distanceText(range.least) + " to " +
                           distanceText(range.greatest) + " AU");
    }
    return {std::make_shared<const TheoryRecord>(record, entry, std::move(columns), termTotal), {}};
}

}  // namespace

const char* theoryFileName(TheoryFile file) { return file == TheoryFile::Index ? "PLANETS.NDX" : "PLANETS.DAT"; }

std::string describeTheoryProblem(const TheoryProblem& problem) {
    const std::string name = theoryFileName(problem.file);
    switch (problem.kind) {
        case TheoryProblem::Kind::None: return "";
        case TheoryProblem::Kind::Missing: return name + " cannot be found (" + problem.reason + ")";
        case TheoryProblem::Kind::BothMissing:
            return "neither PLANETS.NDX nor PLANETS.DAT can be opened (" + problem.reason + ")";
        case TheoryProblem::Kind::NotRegularFile: return name + " is not a regular file (" + problem.reason + ")";
        case TheoryProblem::Kind::Unreadable: return name + " cannot be read: " + problem.reason;
        case TheoryProblem::Kind::Damaged: return name + " is damaged: " + problem.reason;
        case TheoryProblem::Kind::OutOfMemory: return "out of memory for the planetary terms";
    }
    return "";
}

TheoryRecordLoad loadTheoryRecord(TheoryFileReader& files, int record) {
    if (record < 0 || record >= THEORY_RECORDS)
        return refused(TheoryProblem::Kind::Damaged, TheoryFile::Index,
                       "has no record " + std::to_string(record));
    try {
        return loadRecord(files, record);
    } catch (const std::bad_alloc&) {
        return refused(TheoryProblem::Kind::OutOfMemory, TheoryFile::Terms, "");
    }
}

PlanetTheoryLoad loadPlanetTheory(TheoryFileReader& files, const std::vector<int>& records) {
    std::vector<std::shared_ptr<const TheoryRecord>> loaded;
    for (int record : records) {
        TheoryRecordLoad one = loadTheoryRecord(files, record);
        if (one.problem) return {PlanetTheory{}, std::move(one.problem)};
        loaded.push_back(std::move(one.record));
    }
    return {PlanetTheory(loaded), {}};
}

// The planetary theory (VSOP87 form) as a value: the records of PLANETS.NDX
// and PLANETS.DAT that were loaded, each immutable once built. Records 0..8
// (0: Earth, J2000.0; 1..8 by BodyIndex, mean equinox of date). A theory is
// read by any number of threads at once; nothing in it changes after it is
// made.
//
// PLANETS.NDX: nine 72-byte records, record n at byte 72 n; each record is 18
// cells of two little-endian int16 (first-term index, term count), cell of
// coordinate c (0 L, 1 B, 2 R) and power p (0..5) at byte 24 c + 4 p. Only the
// first-term index of the first cell is read.
// PLANETS.DAT: 24-byte terms (A, B, C as little-endian binary64); the value of
// one term is A cos(B + C tau), tau in Julian millennia from J2000.0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

constexpr int THEORY_RECORDS = 9;
constexpr int THEORY_COORDINATES = 3;   // L, B, R
constexpr int THEORY_POWERS = 6;        // tau^0 .. tau^5
constexpr int THEORY_SERIES = THEORY_COORDINATES * THEORY_POWERS;
constexpr int THEORY_MAX_RECORD_TERMS = 2730;   // 24 x 2730 = 65,520 bytes
constexpr int THEORY_INDEX_RECORD_BYTES = 72;
constexpr int THEORY_TERM_BYTES = 24;

struct SeriesCell {
    std::int16_t firstTerm;   // meaningful in a record's first cell only
    std::int16_t termCount;
};

struct TheoryIndexRecord {
    SeriesCell cells[THEORY_SERIES];   // cell 6 c + p: coordinate c, power p
};

// The terms of a record as three arrays in file order (series after series
// in cell order), which vector code loads without shuffling: amplitudes (rad
// for L and B, AU for R), phases (rad), frequencies (rad per millennium).
struct TheoryColumns {
    const double* amplitude;
    const double* phase;
    const double* frequency;
};

// One record: its index entry and its terms.
class TheoryRecord {
public:
    // columns: the amplitudes, then the phases, then the frequencies of the
    // record's termCount terms in file order; termCount must be the sum of
    // the entry's term counts.
    TheoryRecord(int number, const TheoryIndexRecord& entry, std::unique_ptr<double[]> columns, int termCount);

    int number() const { return number_; }
    const TheoryIndexRecord& entry() const { return entry_; }
    int termCount() const { return termCount_; }
    TheoryColumns columns() const;

private:
    int number_;
    TheoryIndexRecord entry_;
    int termCount_;
    // The amplitudes, then the phases, then the frequencies.
    std::unique_ptr<double[]> columns_;
};

// Some of the nine records; a theory made with none holds none.
class PlanetTheory {
public:
    PlanetTheory() = default;
    explicit PlanetTheory(const std::vector<std::shared_ptr<const TheoryRecord>>& records);

    // Null for a record not held or a number outside 0..8.
    const TheoryRecord* record(int number) const;
    bool holds(int number) const { return record(number) != nullptr; }

private:
    std::array<std::shared_ptr<const TheoryRecord>, THEORY_RECORDS> records_;
};

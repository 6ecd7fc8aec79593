// The planetary theory store: the terms of the records of PLANETS.NDX and
// PLANETS.DAT that are loaded now. Records 0..8 (0: Earth, J2000.0; 1..8 by
// BodyIndex, mean equinox of date). This is the library's one piece of state.
//
// PLANETS.NDX: nine 72-byte records, record n at byte 72 n; each record is 18
// cells of two little-endian int16 (first-term index, term count), cell of
// coordinate c (0 L, 1 B, 2 R) and power p (0..5) at byte 24 c + 4 p. Only the
// first-term index of the first cell is read.
// PLANETS.DAT: 24-byte terms (A, B, C as little-endian binary64); the value of
// one term is A cos(B + C tau), tau in Julian millennia from J2000.0.
#pragma once

#include <cstdint>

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

struct TheoryTerm {
    double amplitude;   // rad (L, B) or AU (R)
    double phase;       // rad
    double frequency;   // rad per Julian millennium
};

// Unloads every record and keeps a copy of the directory
// prefix placed before both file names; null or "" for the working directory.
// A non-empty prefix ends with the directory separator.
void initPlanetTheory(const char* prefix);

// The prefix the theory files are read with now ("" for the working
// directory), so that a writer can refuse to overwrite the files in use.
const char* planetTheoryPrefix();

// Reads the index entry and the terms of one record (0..8; other numbers are
// ignored). A record that cannot be loaded (a file missing, no memory, a
// malformed or short file) stays unloaded and sets ioErrorFlag. A record that
// is loaded already is left as it is.
void loadPlanetTheory(int record);
void releasePlanetTheory(int record);  // harmless when not loaded
void releaseAllPlanetTheory();

// Read access for the evaluation. theoryIndexEntry returns null for a number
// outside 0..8. The index entry is the copy made by the latest successful load
// (all zero before), and its term counts describe the columns exactly while
// the record is loaded.
const TheoryIndexRecord* theoryIndexEntry(int record);
bool isTheoryLoaded(int record);

// The terms of a loaded record as three arrays in file order (series after
// series in cell order), which vector code loads without shuffling; all null
// while it is not loaded or for a number outside 0..8.
struct TheoryColumns {
    const double* amplitude;
    const double* phase;
    const double* frequency;
};
TheoryColumns theoryColumns(int record);

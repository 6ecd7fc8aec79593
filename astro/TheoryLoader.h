// Building theory records from the bytes of PLANETS.NDX and PLANETS.DAT. The
// loader does no I/O of its own: the caller opens the two files and lends
// them through TheoryFileReader. A record is built only when it is sound;
// otherwise the result says which file is at fault and why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "astro/PlanetTheory.h"

enum class TheoryFile { Index, Terms };

// "PLANETS.NDX" or "PLANETS.DAT".
const char* theoryFileName(TheoryFile file);

// What a read gave: the number of bytes (fewer than asked at the end of the
// file) and, when the system failed the read, its reason.
struct TheoryRead {
    std::size_t bytes = 0;
    std::string error;   // empty unless the read failed
};

class TheoryFileReader {
public:
    virtual ~TheoryFileReader() = default;
    // Up to size bytes from byte offset of the file into buffer.
    virtual TheoryRead read(TheoryFile file, std::uint64_t offset, void* buffer, std::size_t size) = 0;
};

// Why a theory could not be built. The loader reports Unreadable, Damaged and
// OutOfMemory; the layer that opens the files adds the kinds before them.
struct TheoryProblem {
    enum class Kind {
        None,
        Missing,          // `file` is not there
        BothMissing,      // neither file can be opened
        NotRegularFile,   // `file` is a directory, a FIFO, a device, ...
        Unreadable,       // the system refused to read `file`
        Damaged,          // `file` does not hold a sound record
        OutOfMemory,
    };
    Kind kind = Kind::None;
    TheoryFile file = TheoryFile::Index;
    std::string reason;   // what is wrong, without the file's name
    bool atOpening = false;   // the file could not even be opened

    explicit operator bool() const { return kind != Kind::None; }
};

// "PLANETS.DAT is damaged: record 4 needs bytes beyond its end", and the like
// for every kind; "" for None.
std::string describeTheoryProblem(const TheoryProblem& problem);

struct TheoryRecordLoad {
    std::shared_ptr<const TheoryRecord> record;   // null when problem is set
    TheoryProblem problem;
};

// Reads and checks record `record` (0..8). Refused: an index entry beyond the
// end of PLANETS.NDX, a negative count or first-term index, more terms than
// one record may hold, terms beyond the end of PLANETS.DAT, a term that is
// not finite, a record without terms for its longitude or its radius, and a
// radius at J2000.0 outside the body's range.
TheoryRecordLoad loadTheoryRecord(TheoryFileReader& files, int record);

struct PlanetTheoryLoad {
    PlanetTheory theory;   // empty when problem is set
    TheoryProblem problem;
};

// The given records (each 0..8) as one theory, or the first record's problem.
PlanetTheoryLoad loadPlanetTheory(TheoryFileReader& files, const std::vector<int>& records);

// The planetary theory files of one folder: opened when a run needs records
// and closed again, as the record-at-a-time design keeps memory small. Data
// files are opened without blocking and must be regular files, so a FIFO or
// a device named PLANETS.DAT is refused instead of hanging the program.
#pragma once

#include <string>
#include <vector>

#include "astro/TheoryLoader.h"

// An open data file, or why it could not be opened. kind is None, Missing,
// NotRegularFile or Unreadable; reason says what the system said (or what the
// file is: "a directory", "a FIFO", ...).
struct DataFileOpen {
    int descriptor = -1;
    TheoryProblem::Kind kind = TheoryProblem::Kind::None;
    std::string reason;
};

// Opens path for reading without blocking; the caller closes the descriptor.
DataFileOpen openDataFile(const std::string& path);

class TheoryFiles {
public:
    // folder: "" for the working directory, or a path ending in '/'.
    explicit TheoryFiles(std::string folder = "") : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }

    // Opens both files, builds the records and closes the files again. When
    // either file cannot be opened the problem names it (BothMissing when
    // neither is there).
    PlanetTheoryLoad load(const std::vector<int>& records) const;
    // The same for one record.
    TheoryRecordLoad loadRecord(int record) const;

private:
    std::string folder_;
};

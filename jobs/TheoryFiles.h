// The planetary theory files of one folder: opened when a run needs records
// and closed again, as the record-at-a-time design keeps memory small. Data
// files are opened without blocking and must be regular files, so a FIFO or
// a device named PLANETS.DAT is refused instead of hanging the program.
#pragma once

#include <memory>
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
    explicit TheoryFiles(std::string folder = "");

    const std::string& folder() const { return folder_; }

    // Opens both files, builds the records and closes the files again. When
    // either file cannot be opened the problem names it (BothMissing when
    // neither is there).
    PlanetTheoryLoad load(const std::vector<int>& records) const;
    // The same for one record.
    //
    // The Earth's record 0, which every minor-body run reads before its
    // first position, is kept once read (by this object and its copies) and
    // given again while both files are provably the ones it came from: the
    // same file (device and inode) with the same size, modification time and
    // change time. Any write, truncation, replacement, rename, removal or
    // change of permissions changes one of them, and the change time cannot
    // be set back by anyone. A change within the file system's timestamp
    // granularity of the one before would not show, so a record is kept only
    // when both files last changed seconds before they were read. Anything
    // else, and every failure, goes to the files as before, with the same
    // problems reported.
    TheoryRecordLoad loadRecord(int record) const;

private:
    struct Kept;
    std::string folder_;
    std::shared_ptr<Kept> kept_;
};

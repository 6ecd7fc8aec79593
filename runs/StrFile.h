// The STR position file that the star-chart program CELGRAPH loads: a header
// (magic, five description lines, record count), N records of 72 bytes and a
// fixed closing block of 28. Every number is little-endian and every block is
// built field by field, so the layout never depends on the compiler's struct
// packing or the host's byte order.
//
//   offset 0     32   magic "CELGRAPH V1.0 STR", blanks, zero byte
//   offset 32    160  five lines of 31 characters and a zero byte
//   offset 192   2    int16 N
//   offset 194   72 N records
//   then         28   closing block
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "astro/AstroTypes.h"
#include "system/FileIO.h"

constexpr std::size_t STR_HEADER_BYTES = 194;
constexpr std::size_t STR_RECORD_BYTES = 72;
constexpr std::size_t STR_CLOSING_BYTES = 28;
constexpr std::size_t STR_LABEL_BYTES = 32;  // 31 characters and a zero byte
constexpr int STR_DESCRIPTION_LINES = 5;

// A complete file of n records.
constexpr std::size_t strFileSize(int n) {
    return STR_HEADER_BYTES + STR_RECORD_BYTES * static_cast<std::size_t>(n) + STR_CLOSING_BYTES;
}

struct PositionRecord {
    char label[STR_LABEL_BYTES];  // name and date text, zero-terminated
    float magnitude;              // planets rounded to 0.1; Moon: illuminated fraction; Sun 0.0
    double rightAscension;        // minutes of time, equinox J2000.0
    double declination;           // minutes of arc
    std::int16_t flag;            // always 1
    std::int16_t objectCode;      // OBJECT_CODES
};

// Object codes by BodyIndex (the Earth's is never written: it has no rows).
constexpr std::int16_t OBJECT_CODES[10] = {63, 66, 67, 65, 68, 69, 70, 71, 74, 75};
constexpr std::int16_t MOON_OBJECT_CODE = 62;
constexpr std::int16_t MINOR_BODY_OBJECT_CODE = 50;  // minor planet and comet alike

// The description lines of each run, 31 characters each.
extern const char* const PLANET_RUN_DESCRIPTION[STR_DESCRIPTION_LINES];
extern const char* const MINOR_PLANET_RUN_DESCRIPTION[STR_DESCRIPTION_LINES];
extern const char* const COMET_RUN_DESCRIPTION[STR_DESCRIPTION_LINES];

// Date texts of the labels and listing rows. The planet run's day ends in the
// fourth column ("   1 Jan 1995", "  15 Jan 1995"), the minor body run's in the
// third ("  1 Jan 1995", " 28 Jun 1995").
std::string planetRunDateText(int day, const char* monthName, int year);
std::string minorBodyDateText(int day, const char* monthName, int year);

// A record from a name, a date text and a position in radians (right
// ascension alpha, declination delta); the label is cut to 31 characters.
PositionRecord makePositionRecord(const char* name, const std::string& dateText, double magnitude, double alpha,
                                  double delta, std::int16_t objectCode);

// The byte images of the three kinds of block.
std::array<std::uint8_t, STR_HEADER_BYTES> encodeStrHeader(const char* const lines[STR_DESCRIPTION_LINES],
                                                           std::int16_t recordCount);
std::array<std::uint8_t, STR_RECORD_BYTES> encodePositionRecord(const PositionRecord& record);
std::array<std::uint8_t, STR_CLOSING_BYTES> encodeStrClosing();

// --- Writing a file ---
//
// A file is written under a temporary name in the target's folder and renamed
// onto the chosen name only once it is complete and closed, so that an abort,
// a failure or the program being ended never destroys an existing file of
// that name and never leaves a partial one. Every failure sets ioErrorFlag;
// the caller reports it and resets the flag.

struct FileHandle;

struct StrOutput {
    FileHandle* file = nullptr;  // the file that replaces finalName when complete
    std::string finalName;       // as the user gave it
    // Set before writeStrClosing: the file it replaces is not freed there
    // but handed to `replaced`, to be freed when that goes (ReplacedFile) or
    // by whoever takes it.
    bool keepReplaced = false;
    ReplacedFile replaced;
};

// Whether a name leads to PLANETS.NDX or PLANETS.DAT: those of theoryFolder
// (the folder the theory is read from, "" or ending in '/'), those of the
// working directory, or any file of either name.
bool isTheoryFileName(const char* name, const std::string& theoryFolder);

// Creates the temporary file and writes the header. Fails, writing nothing and
// setting ioErrorFlag, when ioErrorFlag is 1 already, when the name leads to a
// theory file or to anything but a regular file this process may write
// (replacementRefusal), or when the folder takes no new file.
bool writeStrHeader(StrOutput& out, const char* path, const char* const lines[STR_DESCRIPTION_LINES],
                    std::int16_t recordCount, const std::string& theoryFolder);

// Appends one record with one 72-byte write. A failed write removes the file
// at once; later writes then fail too.
bool writeStrRecord(StrOutput& out, const PositionRecord& record);

// Appends records already encoded (encodePositionRecord, one after the
// other) with one write; a failure removes the file as above.
bool writeStrRecords(StrOutput& out, const std::vector<std::uint8_t>& records);

// Writes the closing block, closes the file and puts it in place under its
// name. On any failure the temporary file is removed: no incomplete file is
// ever left, and a file that had the name before is kept.
bool writeStrClosing(StrOutput& out);

// Closes and removes the file being written (abort or failure).
void discardStrFile(StrOutput& out);

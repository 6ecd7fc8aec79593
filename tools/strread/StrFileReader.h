// Strict reader of ".STR" position files for the inspection tools. It works on
// the whole file held in memory and never looks past the end of that buffer,
// whatever the bytes; the first byte that breaks the layout is reported with
// its offset and what belonged there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace strtools {

inline constexpr std::size_t STR_MAGIC_SIZE = 32;
inline constexpr std::size_t STR_DESCRIPTION_LINES = 5;
inline constexpr std::size_t STR_DESCRIPTION_SIZE = 32;
inline constexpr std::size_t STR_COUNT_OFFSET = 192;
inline constexpr std::size_t STR_FIRST_RECORD_OFFSET = 194;
inline constexpr std::size_t STR_RECORD_SIZE = 72;
inline constexpr std::size_t STR_LABEL_SIZE = 32;
inline constexpr std::size_t STR_CLOSING_SIZE = 28;
// A record count is a signed 16-bit number, so no valid file is larger.
inline constexpr std::size_t STR_MAX_FILE_SIZE = STR_FIRST_RECORD_OFFSET + STR_RECORD_SIZE * 32767 + STR_CLOSING_SIZE;

inline constexpr std::int16_t MOON_OBJECT_CODE = 62;

// One position record as stored; texts stay in the console's code page (CP437).
struct StrRecord {
    std::size_t offset = 0;              // file offset of the record
    std::string label;                   // bytes before the label's zero byte
    float magnitude = 0.0f;              // magnitude, or illuminated fraction for the Moon
    double rightAscensionMinutes = 0.0;  // minutes of time, J2000.0
    double declinationArcMinutes = 0.0;  // minutes of arc, J2000.0
    std::int16_t objectCode = 0;
};

struct StrContents {
    std::array<std::string, STR_DESCRIPTION_LINES> description;  // 31 CP437 characters each
    std::vector<StrRecord> records;
};

// The first byte that breaks the layout.
struct StrFault {
    std::size_t offset = 0;
    std::string expected;  // what the layout puts there
    std::string found;     // what the file holds there, or "end of file"
    std::string note;      // optional context, such as a record count that disagrees with the size
};

// Checks the whole layout of bytes. True with contents filled when the file is
// sound; false with fault set to the first bad byte otherwise.
bool parseStrFile(std::span<const std::uint8_t> bytes, StrContents& contents, StrFault& fault);

// One-line text of a fault: "offset 914: expected ..., found ... (note)".
std::string describeFault(const StrFault& fault);

// Reads a file whole into bytes, stopping one byte past the largest valid size
// so that an endless or huge input cannot exhaust memory. False with an
// error text (from the system) when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

// Reads and checks the file at path: true with contents filled, or false with
// error set to the system's reason or to the fault's text.
bool loadStrFile(const std::string& path, StrContents& contents, std::string& error);

// Right ascension in hours and declination in degrees of a record's stored minutes.
double rightAscensionHours(const StrRecord& record);
double declinationDegrees(const StrRecord& record);

// Display name of an object code ("Mars", "minor planet or comet"), or "" when unknown.
const char* objectCodeName(std::int16_t code);

}  // namespace strtools

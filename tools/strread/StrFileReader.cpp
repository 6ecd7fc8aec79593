#include "tools/strread/StrFileReader.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace strtools {

namespace {

constexpr std::string_view MAGIC_TEXT = "CELGRAPH V1.0 STR";

// The closing block as little-endian bytes: int16 0, 0, 0, 1, two doubles 0.0, int16 0, 0.
constexpr std::array<std::uint8_t, STR_CLOSING_SIZE> CLOSING_BLOCK = {
    0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

std::array<std::uint8_t, STR_MAGIC_SIZE> magicBytes() {
    std::array<std::uint8_t, STR_MAGIC_SIZE> magic{};
    magic.fill(' ');
    for (std::size_t i = 0; i < MAGIC_TEXT.size(); ++i) magic[i] = static_cast<std::uint8_t>(MAGIC_TEXT[i]);
    magic[STR_MAGIC_SIZE - 1] = 0;
    return magic;
}

std::string byteText(std::uint8_t byte) {
    char text[24];
    if (byte >= 0x20 && byte < 0x7F)
        std::snprintf(text, sizeof text, "0x%02X ('%c')", byte, static_cast<char>(byte));
    else
        std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string numberText(std::size_t value) { return std::to_string(value); }

std::int16_t readInt16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

std::uint64_t readUint64(const std::uint8_t* p) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

double readDouble(const std::uint8_t* p) { return std::bit_cast<double>(readUint64(p)); }

float readFloat(const std::uint8_t* p) {
    const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return std::bit_cast<float>(bits);
}

// Walks the buffer in file order; every access is checked against its end.
class LayoutChecker {
public:
    LayoutChecker(std::span<const std::uint8_t> bytes, StrFault& fault) : bytes_(bytes), fault_(fault) {}

    // True when size bytes are there at offset; otherwise the fault is the end of file.
    bool have(std::size_t offset, std::size_t size, const std::string& what) {
        if (offset <= bytes_.size() && size <= bytes_.size() - offset) return true;
        return fail(bytes_.size(), what + ", " + std::to_string(size) + " bytes from offset " + std::to_string(offset),
                    "end of file");
    }

    // Fixed content: the first differing byte is the fault.
    bool expectBytes(std::size_t offset, std::span<const std::uint8_t> expected, const std::string& what) {
        if (!have(offset, expected.size(), what)) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (bytes_[offset + i] != expected[i])
                return fail(offset + i, what + " (byte " + byteText(expected[i]) + ")", byteText(bytes_[offset + i]));
        return true;
    }

    bool expectZeros(std::size_t offset, std::size_t size, const std::string& what) {
        if (!have(offset, size, what)) return false;
        for (std::size_t i = 0; i < size; ++i)
            if (bytes_[offset + i] != 0) return fail(offset + i, what + " (zero byte)", byteText(bytes_[offset + i]));
        return true;
    }

    bool fail(std::size_t offset, const std::string& expected, const std::string& found) {
        fault_.offset = offset;
        fault_.expected = expected;
        fault_.found = found;
        return false;
    }

    const std::uint8_t* at(std::size_t offset) const { return bytes_.data() + offset; }
    std::uint8_t byte(std::size_t offset) const { return bytes_[offset]; }

private:
    std::span<const std::uint8_t> bytes_;
    StrFault& fault_;
};

bool checkDescription(LayoutChecker& check, std::size_t line, StrContents& contents) {
    const std::size_t offset = STR_MAGIC_SIZE + line * STR_DESCRIPTION_SIZE;
    const std::string what = "description line " + numberText(line + 1);
    if (!check.have(offset, STR_DESCRIPTION_SIZE, what)) return false;
    for (std::size_t i = 0; i + 1 < STR_DESCRIPTION_SIZE; ++i)
        if (check.byte(offset + i) == 0)
            return check.fail(offset + i, what + " character " + numberText(i + 1) + " of 31 (padded with blanks)",
                              byteText(0));
    if (check.byte(offset + STR_DESCRIPTION_SIZE - 1) != 0)
        return check.fail(offset + STR_DESCRIPTION_SIZE - 1, what + " ending zero byte after 31 characters",
                          byteText(check.byte(offset + STR_DESCRIPTION_SIZE - 1)));
    contents.description[line].assign(reinterpret_cast<const char*>(check.at(offset)), STR_DESCRIPTION_SIZE - 1);
    return true;
}

bool checkRecord(LayoutChecker& check, std::size_t index, std::size_t count, StrContents& contents) {
    const std::size_t offset = STR_FIRST_RECORD_OFFSET + index * STR_RECORD_SIZE;
    const std::string what = "record " + numberText(index + 1) + " of " + numberText(count);
    if (!check.have(offset, STR_RECORD_SIZE, what)) return false;

    const std::uint8_t* label = check.at(offset);
    const void* zero = std::memchr(label, 0, STR_LABEL_SIZE);
    if (zero == nullptr)
        return check.fail(offset + STR_LABEL_SIZE - 1, what + ": zero byte ending the label within 32 bytes",
                          byteText(label[STR_LABEL_SIZE - 1]));

    static constexpr std::array<std::uint8_t, 2> FLAG = {1, 0};
    if (!check.expectBytes(offset + 52, FLAG, what + ": flag int16 1")) return false;
    if (!check.expectZeros(offset + 54, 8, what + ": reserved bytes 54-61")) return false;
    if (!check.expectZeros(offset + 64, 8, what + ": reserved bytes 64-71")) return false;

    StrRecord record;
    record.offset = offset;
    record.label.assign(reinterpret_cast<const char*>(label),
                        static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - label));
    record.magnitude = readFloat(check.at(offset + 32));
    record.rightAscensionMinutes = readDouble(check.at(offset + 36));
    record.declinationArcMinutes = readDouble(check.at(offset + 44));
    record.objectCode = readInt16(check.at(offset + 62));
    contents.records.push_back(std::move(record));
    return true;
}

}  // namespace

bool parseStrFile(std::span<const std::uint8_t> bytes, StrContents& contents, StrFault& fault) {
    contents = StrContents{};
    fault = StrFault{};
    LayoutChecker check(bytes, fault);

    const auto magic = magicBytes();
    if (!check.expectBytes(0, magic, "magic \"CELGRAPH V1.0 STR\", 14 blanks and a zero byte")) return false;
    for (std::size_t line = 0; line < STR_DESCRIPTION_LINES; ++line)
        if (!checkDescription(check, line, contents)) return false;

    if (!check.have(STR_COUNT_OFFSET, 2, "record count (int16)")) return false;
    const std::int16_t count = readInt16(check.at(STR_COUNT_OFFSET));
    if (count < 0)
        return check.fail(STR_COUNT_OFFSET + 1, "record count of 0 to 32767 (high byte below 0x80)",
                          byteText(check.byte(STR_COUNT_OFFSET + 1)) + ", a count of " + std::to_string(count));

    const std::size_t records = static_cast<std::size_t>(count);
    const std::size_t closingOffset = STR_FIRST_RECORD_OFFSET + records * STR_RECORD_SIZE;
    const std::size_t expectedSize = closingOffset + STR_CLOSING_SIZE;
    contents.records.reserve(bytes.size() >= expectedSize ? records : (bytes.size() - STR_FIRST_RECORD_OFFSET) / STR_RECORD_SIZE);

    bool sound = true;
    for (std::size_t i = 0; sound && i < records; ++i) sound = checkRecord(check, i, records, contents);
    if (sound) sound = check.expectBytes(closingOffset, CLOSING_BLOCK, "closing block");
    if (sound && bytes.size() > expectedSize)
        sound = check.fail(expectedSize, "end of file after the closing block",
                           numberText(bytes.size() - expectedSize) + " more byte(s)");

    if (!sound && bytes.size() != expectedSize)
        fault.note = "the record count " + std::to_string(count) + " at offset 192 needs a file of " +
                     numberText(expectedSize) + " bytes; this one has " +
                     (bytes.size() > STR_MAX_FILE_SIZE ? "more than " + numberText(STR_MAX_FILE_SIZE)
                                                       : numberText(bytes.size()));
    if (!sound) contents.records.clear();
    return sound;
}

std::string describeFault(const StrFault& fault) {
    std::string text = "offset " + std::to_string(fault.offset) + ": expected " + fault.expected + ", found " + fault.found;
    if (!fault.note.empty()) text += " (" + fault.note + ")";
    return text;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    std::array<std::uint8_t, 65536> block;
    bool failed = false;
    while (bytes.size() <= STR_MAX_FILE_SIZE) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file);
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < block.size()) {
            failed = std::ferror(file) != 0;
            if (failed) error = std::strerror(errno);
            break;
        }
    }
    std::fclose(file);
    if (bytes.size() > STR_MAX_FILE_SIZE + 1) bytes.resize(STR_MAX_FILE_SIZE + 1);
    return !failed;
}

bool loadStrFile(const std::string& path, StrContents& contents, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes, error)) return false;
    StrFault fault;
    if (parseStrFile(bytes, contents, fault)) return true;
    error = describeFault(fault);
    return false;
}

double rightAscensionHours(const StrRecord& record) { return record.rightAscensionMinutes / 60.0; }
double declinationDegrees(const StrRecord& record) { return record.declinationArcMinutes / 60.0; }

const char* objectCodeName(std::int16_t code) {
    struct CodeName {
        std::int16_t code;
        const char* name;
    };
    static constexpr CodeName NAMES[] = {
        {50, "minor planet or comet"}, {62, "Moon"},   {63, "Sun"},    {65, "Earth"},  {66, "Mercury"}, {67, "Venus"},
        {68, "Mars"},                  {69, "Jupiter"}, {70, "Saturn"}, {71, "Uranus"}, {74, "Neptune"}, {75, "Pluto"},
    };
    for (const auto& entry : NAMES)
        if (entry.code == code) return entry.name;
    return "";
}

}  // namespace strtools

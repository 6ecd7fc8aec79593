// One sky file read whole and checked before any of its bytes is believed.
// Every sky file begins with the same 16 bytes: an 8-byte magic naming its
// kind and version, the size of the body that follows (uint32, little-endian)
// and the CRC-32 of that body (the polynomial of zlib and PNG). A file is read
// only when it is a regular file, and never further than its header says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace strtools {

inline constexpr std::size_t SKY_HEADER_SIZE = 16;

// What became of a file that could not be used.
enum class SkyFileFault {
    None,
    Missing,        // no such file (or a folder on its path is missing)
    NotRegular,     // a folder, a FIFO, a device, a socket
    Unreadable,     // the system would not open or read it
    Damaged,        // wrong magic, a size other than announced, a checksum that does not match
};

struct SkyFileRead {
    SkyFileFault fault = SkyFileFault::None;
    std::string reason;  // words after the file's name: "is a FIFO, not a regular file", "damaged: ..."
};

// Reads the body of the sky file at path (the bytes after its header) into
// body. magic is the 8 characters the file must begin with.
SkyFileRead readSkyFile(const std::string& path, const char* magic, std::vector<char>& body);

// CRC-32 of bytes, as zlib's crc32 computes it.
std::uint32_t skyChecksum(const char* bytes, std::size_t size);

}  // namespace strtools

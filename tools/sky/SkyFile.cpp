#include "tools/sky/SkyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "system/FileIO.h"

namespace strtools {

namespace {

std::uint32_t littleEndian32(const unsigned char* b) {
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

// Reads exactly size bytes at offset; false with errno's text in error, or an
// empty error when the file ends first.
bool readAt(int fd, char* into, std::size_t size, off_t offset, std::string& error) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

SkyFileRead damaged(const std::string& what) { return {SkyFileFault::Damaged, "damaged: " + what}; }

}  // namespace

std::uint32_t skyChecksum(const char* bytes, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt at a time.
    constexpr std::size_t CHUNK = 1u << 30;
    for (std::size_t at = 0; at < size; at += CHUNK) {
        const std::size_t n = size - at < CHUNK ? size - at : CHUNK;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes + at), static_cast<uInt>(n));
    }
    return static_cast<std::uint32_t>(crc);
}

SkyFileRead readSkyFile(const std::string& path, const char* magic, std::vector<char>& body) {
    body.clear();
    // Without O_NONBLOCK the open of a FIFO would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return {SkyFileFault::Missing, "is missing"};
        return {SkyFileFault::Unreadable, std::string("cannot be opened: ") + std::strerror(error)};
    }
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0) return {SkyFileFault::Unreadable, std::string("cannot be read: ") + std::strerror(errno)};
    if (!S_ISREG(info.st_mode))
        return {SkyFileFault::NotRegular, std::string("is ") + fileTypeName(info.st_mode) + ", not a regular file"};

    unsigned char header[SKY_HEADER_SIZE];
    std::string error;
    if (!readAt(fd, reinterpret_cast<char*>(header), sizeof header, 0, error)) {
        if (!error.empty()) return {SkyFileFault::Unreadable, "cannot be read: " + error};
        return damaged("too short for a sky file");
    }
    if (std::memcmp(header, magic, 8) != 0) {
        // The same kind of file in an older layout says which: a file of an older checkout.
        if (std::memcmp(header, magic, 6) == 0) return damaged("a sky file of another version (expected " + std::string(magic, 8) + ")");
        return damaged("not a sky file of this kind (expected " + std::string(magic, 8) + ")");
    }
    const std::uint32_t size = littleEndian32(header + 8), checksum = littleEndian32(header + 12);
    if (static_cast<std::uint64_t>(info.st_size) != SKY_HEADER_SIZE + std::uint64_t{size})
        return damaged("its size (" + std::to_string(info.st_size) + " bytes) is not the " +
                       std::to_string(SKY_HEADER_SIZE + std::uint64_t{size}) + " its header announces");
    body.resize(size);
    if (!readAt(fd, body.data(), body.size(), SKY_HEADER_SIZE, error)) {
        body.clear();
        if (!error.empty()) return {SkyFileFault::Unreadable, "cannot be read: " + error};
        return damaged("it ended while being read");
    }
    if (skyChecksum(body.data(), body.size()) != checksum) {
        body.clear();
        return damaged("its checksum does not match its contents");
    }
    return {};
}

}  // namespace strtools

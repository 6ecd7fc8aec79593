// Binary file operations by name relative to the working directory. A
// backslash in a name is a directory separator. Every failure of a read,
// write, seek or close sets ioErrorFlag and makes the call report failure.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileHandle;

FileHandle* openForReading(const char* name);   // null when it cannot be opened
FileHandle* openForWriting(const char* name);   // create or replace; null on failure
bool readBlock(FileHandle* file, void* buffer, std::size_t size);   // false on a short read too
bool writeBlock(FileHandle* file, const void* buffer, std::size_t size);
bool seekTo(FileHandle* file, std::int64_t offset);
bool closeFile(FileHandle* file);   // always releases the handle
bool deleteFile(const char* name);
bool renameFile(const char* from, const char* to);

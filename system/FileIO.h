// Binary file operations by name relative to the working directory. A
// backslash in a name is a directory separator. Every failure of a read,
// write, seek or close sets ioErrorFlag and makes the call report failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

struct FileHandle;

FileHandle* openForReading(const char* name);   // null when it cannot be opened
FileHandle* openForWriting(const char* name);   // create or replace; null on failure
bool readBlock(FileHandle* file, void* buffer, std::size_t size);   // false on a short read too
bool writeBlock(FileHandle* file, const void* buffer, std::size_t size);
bool seekTo(FileHandle* file, std::int64_t offset);
bool closeFile(FileHandle* file);   // always releases the handle
bool deleteFile(const char* name);
bool renameFile(const char* from, const char* to);

// The host path for a program file name: every backslash becomes '/'. A DOS
// drive prefix stays as it is, so "C:\X" names a folder "C:" here.
std::string hostPath(const char* name);

// The folder part and the last part of a host path: "a/b/c" gives "a/b" and
// "c", "c" gives "." and "c", "/c" gives "/" and "c".
std::string folderOfHostPath(const std::string& path);
std::string lastPartOfHostPath(const std::string& path);

// What a file that is not a regular file is, from its st_mode: "a
// directory", "a FIFO", "a socket", "a character device", "a block device".
const char* fileTypeName(unsigned mode);

// Whether both names exist and are the same file (same device and inode),
// whatever links or spellings lead there. False when either is missing.
bool sameFile(const char* a, const char* b);
// Whether name is the same file as any of others, name looked up once.
bool sameFileAsAny(const char* name, std::initializer_list<const char*> others);

// Creates a new, empty file with a unique name in the folder that finalName
// would be in, so that renameFile(temporaryName, finalName) replaces the
// final file in one step. The name is kept in the signal clean-up registry
// (TemporaryFiles.h) until it is renamed or deleted through this layer.
// Null on failure.
FileHandle* openTemporaryBeside(const char* finalName, std::string& temporaryName);

// --- Replacing a file as a whole ---
//
// The new content is written to a file of its own beside the target and put
// in place in one step only when it is complete, so that a failure or an
// abort leaves the old file as it was. The target is the file the name leads
// to: a symbolic link is followed, written through and stays a link.

// Why the name may not be replaced, in words that follow "could not be
// written" ("it is a FIFO, not a regular file", "it is read-only"); empty
// when it may be, or when it does not exist yet. Only a regular file the
// process may write is ever replaced.
std::string replacementRefusal(const char* finalName);

// The host path that writing to name would reach: name with every symbolic
// link on the way followed (the folders on the way are taken as they are).
std::string pathAfterLinks(const char* name);

// A new file name in folder (both host paths), made only if nothing has that
// name, never through a link: null, with error EEXIST, when the name is
// taken; null with the system's error otherwise (a device error sets
// ioErrorFlag). With attributesOf naming a regular file, the new file takes
// its permission bits and owner as a replacement does. Written with
// writeBlock and closed with closeFile.
FileHandle* createNewFileIn(const std::string& folder, const std::string& name, const char* attributesOf,
                            int& error);

// Opens the file that is to replace finalName (which need not exist). A
// replaced file keeps its permission bits, and its owner and group as far as
// the process may set them; a new file gets the permissions of one made by
// openForWriting. Null when the name is refused (replacementRefusal) or the
// file cannot be created.
FileHandle* openReplacement(const char* finalName);

// The file that a commit replaced, still open (without access to its
// bytes) once its name has gone to the new file. The system frees a file's
// blocks when its last reference goes, and on ext4 with discard that is the
// slowest step of a replacement; whoever holds this may let it go later, off
// the path the user waits on. Letting it go (release(), the destructor)
// frees the file. Nothing can reach it meanwhile, and nothing of it survives
// the process.
class ReplacedFile {
public:
    ReplacedFile() = default;
    explicit ReplacedFile(int descriptor) : descriptor_(descriptor) {}
    ReplacedFile(ReplacedFile&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
    ReplacedFile& operator=(ReplacedFile&& other) noexcept;
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
    ~ReplacedFile() { release(); }

    explicit operator bool() const { return descriptor_ >= 0; }
    void release();

private:
    int descriptor_ = -1;
};

// Closes the file and puts it in place of its target. False, with the new
// file removed and the target as it was, when the close or the naming fails.
// Always releases the handle. With `replaced` given, the target that was
// replaced is handed over instead of freed here.
//
// A file that is new takes its name in one step and is never seen under any
// other. A file that replaces one is first linked under a hidden name beside
// it (".NAME.PID.N") and then renamed onto it: a termination signal between
// the two removes the hidden name, but a SIGKILL or a power cut in that
// instant, which no program can answer, leaves it behind.
bool commitReplacement(FileHandle* file, ReplacedFile* replaced = nullptr);

// commitReplacement in its two steps, for files that take their names
// together (ReplacementGroup.h): every one is closed first, and only then
// are they named.
//
// closeReplacement: closes the file (where a full disc or a failed write-back
// may show last) and keeps it, unnamed, until it is named; false on failure,
// the handle then still to be discarded. placeReplacement: gives a closed
// replacement its name; false, with the target as it was and errno saying
// why, when that fails. Always releases the handle.
bool closeReplacement(FileHandle* file);
bool placeReplacement(FileHandle* file, ReplacedFile* replaced = nullptr);

// The host path a replacement will take: its name with every symbolic link
// followed. Empty for a handle that is no replacement.
const std::string& replacementTarget(const FileHandle* file);

// Closes and removes the new file; the target stays as it was. Errors of the
// close are ignored: the file goes anyway. Always releases the handle.
void discardReplacement(FileHandle* file);

// renameFile replaces an existing target in one step. deleteFile and
// renameFile report failure by their result only; they do not set
// ioErrorFlag (neither is a read, write, seek or close).
//
// A short read (end of file before size bytes) makes readBlock return
// false without setting ioErrorFlag: the end of a file is not a device
// error, and a reader that needs a full block decides. A read that the
// system fails does set it.
//
// An open that fails with a device error (EIO, EROFS, ENOSPC, ...) sets
// ioErrorFlag as well as returning null; a missing file or folder does not.
// A write past the process's file-size limit (ulimit -f) fails with EFBIG,
// a device error too: openReplacement sees to it that the limit's signal
// does not end the program first (Termination.h).

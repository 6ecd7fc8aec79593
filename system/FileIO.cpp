#include "system/FileIO.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <array>
#include <vector>

#include "system/DeviceError.h"
#include "system/FileFaults.h"
#include "system/TemporaryFiles.h"
#include "system/Termination.h"

struct FileHandle {
    int descriptor;
    // Only for a file opened by openReplacement: the host path it replaces
    // and the name it is written under until then.
    std::string target;
    std::string temporary;
    // Whether the target was there when the file was opened.
    bool replacing = false;
    // An unnamed replacement once closed: a reference that reads and writes
    // nothing but keeps the file alive until it is named.
    int keep = -1;
    bool closed = false;
};

namespace {

struct PendingFault {
    FileOperation operation;
    int callsLeft;  // fails when this reaches 0
    int error;
};

std::vector<PendingFault> pendingFaults;
std::size_t writeChunkLimit = 0;

// The error an injected fault asks this call to fail with, or 0.
int injectedError(FileOperation operation) {
    int error = 0;
    for (auto it = pendingFaults.begin(); it != pendingFaults.end();) {
        if (it->operation == operation && --it->callsLeft == 0) {
            if (error == 0) {
                error = it->error;
            }
            it = pendingFaults.erase(it);
        } else {
            ++it;
        }
    }
    return error;
}

// Errors that a DOS machine would have raised as a critical error: the
// medium, not the name, is at fault.
bool isDeviceError(int error) {
    switch (error) {
        case EIO:
        case EROFS:
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return true;
        default:
            return false;
    }
}

// An open that failed: only the medium's faults are device errors, a
// missing name is the caller's to report.
FileHandle* failedOpen(int error) {
    if (isDeviceError(error)) {
        criticalErrorHandler(error);
    }
    return nullptr;
}

FileHandle* openWith(const char* name, int flags) {
    if (name == nullptr) {
        return nullptr;
    }
    if (const int error = injectedError(FileOperation::Open)) {
        return failedOpen(error);
    }
    const int descriptor = open(hostPath(name).c_str(), flags | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return failedOpen(errno);
    }
    return new FileHandle{descriptor, {}, {}, false, -1, false};
}

bool fail(int error) {
    criticalErrorHandler(error);
    return false;
}

// A new, empty file with a unique name in the folder of the host path
// target, registered for removal by the termination signals.
FileHandle* createNamedTemporary(const std::string& target, std::string& temporaryName) {
    std::string pattern = folderOfHostPath(target) + "/." + lastPartOfHostPath(target) + ".XXXXXX";
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return failedOpen(errno);
    }
    // mkostemp makes the file private; the finished file should carry the
    // same permissions as one made by openForWriting.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    registerTemporaryFile(pattern.c_str());
    temporaryName = pattern;
    return new FileHandle{descriptor, {}, {}, false, -1, false};
}

FileHandle* openTemporaryNextTo(const std::string& target, std::string& temporaryName) {
    if (const int error = injectedError(FileOperation::Open)) {
        return failedOpen(error);
    }
    return createNamedTemporary(target, temporaryName);
}

}  // namespace

std::string folderOfHostPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastPartOfHostPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string hostPath(const char* name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

FileHandle* openForReading(const char* name) { return openWith(name, O_RDONLY); }

FileHandle* openForWriting(const char* name) { return openWith(name, O_WRONLY | O_CREAT | O_TRUNC); }

bool readBlock(FileHandle* file, void* buffer, std::size_t size) {
    if (file == nullptr) {
        return false;
    }
    if (const int error = injectedError(FileOperation::Read)) {
        return fail(error);
    }
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = read(file->descriptor, bytes + done, size - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        if (got == 0) {
            return false;  // end of file: short, but no device error
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool writeBlock(FileHandle* file, const void* buffer, std::size_t size) {
    if (file == nullptr) {
        return false;
    }
    if (const int error = injectedError(FileOperation::Write)) {
        return fail(error);
    }
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done;
        if (writeChunkLimit != 0) {
            chunk = std::min(chunk, writeChunkLimit);
        }
        const ssize_t put = write(file->descriptor, bytes + done, chunk);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        if (put == 0) {
            return fail(ENOSPC);  // nothing taken and no reason given: the disc is full
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool seekTo(FileHandle* file, std::int64_t offset) {
    if (file == nullptr) {
        return false;
    }
    if (const int error = injectedError(FileOperation::Seek)) {
        return fail(error);
    }
    if (lseek(file->descriptor, static_cast<off_t>(offset), SEEK_SET) < 0) {
        return fail(errno);
    }
    return true;
}

namespace {

// Closes a descriptor that was written through; its error counts as the
// write's (a full disc or a failed write-back may show only here).
bool closeWritten(int descriptor) {
    const int injected = injectedError(FileOperation::Close);
    // Linux releases the descriptor even when close reports an error, so it
    // must not be closed again.
    if (close(descriptor) != 0) {
        return fail(errno);
    }
    if (injected != 0) {
        return fail(injected);
    }
    return true;
}

}  // namespace

bool closeFile(FileHandle* file) {
    if (file == nullptr) {
        return false;
    }
    const int descriptor = file->descriptor;
    const bool closed = file->closed;
    if (file->keep >= 0) close(file->keep);
    delete file;
    return closed || closeWritten(descriptor);
}

bool deleteFile(const char* name) {
    const std::string path = hostPath(name);
    if (unlink(path.c_str()) != 0) {
        return false;
    }
    unregisterTemporaryFile(path.c_str());
    return true;
}

bool renameFile(const char* from, const char* to) {
    const std::string source = hostPath(from);
    if (rename(source.c_str(), hostPath(to).c_str()) != 0) {
        return false;
    }
    unregisterTemporaryFile(source.c_str());
    return true;
}

bool sameFile(const char* a, const char* b) { return sameFileAsAny(a, {b}); }

bool sameFileAsAny(const char* name, std::initializer_list<const char*> others) {
    struct stat first {};
    if (stat(hostPath(name).c_str(), &first) != 0) return false;
    for (const char* other : others) {
        struct stat second {};
        if (stat(hostPath(other).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
            first.st_ino == second.st_ino)
            return true;
    }
    return false;
}

FileHandle* openTemporaryBeside(const char* finalName, std::string& temporaryName) {
    return openTemporaryNextTo(hostPath(finalName), temporaryName);
}

const char* fileTypeName(unsigned mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a plain file";
}

namespace {

// Where a name leads once every symbolic link on the way is followed; the
// folders on the way are taken as they are.
struct ResolvedTarget {
    std::string path;       // the last name reached
    bool exists = false;    // path names something (then info describes it)
    bool missing = false;   // nothing has that name (any other error: the open will tell)
    bool throughLink = false;
    bool loops = false;     // too many links to follow
    struct stat info {};
};

ResolvedTarget resolveTarget(const std::string& start) {
    ResolvedTarget target;
    target.path = start;
    for (int hop = 0; hop < 40; ++hop) {
        if (lstat(target.path.c_str(), &target.info) != 0) {
            target.missing = errno == ENOENT;
            return target;
        }
        if (!S_ISLNK(target.info.st_mode)) {
            target.exists = true;
            return target;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = readlink(target.path.c_str(), link.data(), link.size());
        if (length <= 0) return target;
        link.resize(static_cast<std::size_t>(length));
        target.path = link.front() == '/' ? link : folderOfHostPath(target.path) + "/" + link;
        target.throughLink = true;
    }
    target.loops = true;
    return target;
}

std::string refusalOf(const ResolvedTarget& target) {
    if (target.loops) return "its symbolic links go round in a loop";
    if (!target.exists) {
        return target.throughLink && target.missing ? "it is a symbolic link to a file that does not exist" : "";
    }
    if (!S_ISREG(target.info.st_mode)) {
        return std::string(target.throughLink ? "it leads to " : "it is ") + fileTypeName(target.info.st_mode) +
               ", not a regular file";
    }
    // What this process could not have opened for writing it may not replace.
    if (access(target.path.c_str(), W_OK) != 0) return "it is read-only";
    return "";
}

// A replaced file's permissions and owner pass to its successor. The owner
// first: a change of owner clears the set-id bits.
void takeOverAttributes(int descriptor, const struct stat& old) {
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0 && fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither owner nor group is ours to give: the file stays the process's own.
    }
    fchmod(descriptor, old.st_mode & 07777);
}

void removeTemporary(const std::string& temporary) {
    unlink(temporary.c_str());
    unregisterTemporaryFile(temporary.c_str());
}

}  // namespace

std::string replacementRefusal(const char* finalName) {
    if (finalName == nullptr) return "";
    return refusalOf(resolveTarget(hostPath(finalName)));
}

std::string pathAfterLinks(const char* name) { return resolveTarget(hostPath(name)).path; }

FileHandle* createNewFileIn(const std::string& folder, const std::string& name, const char* attributesOf,
                            int& error) {
    error = 0;
    if (const int injected = injectedError(FileOperation::Open)) {
        error = injected;
        return failedOpen(injected);
    }
    const int descriptor =
        open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error = errno;
        return error == EEXIST ? nullptr : failedOpen(error);
    }
    struct stat old {};
    if (attributesOf != nullptr && stat(attributesOf, &old) == 0 && S_ISREG(old.st_mode))
        takeOverAttributes(descriptor, old);
    return new FileHandle{descriptor, {}, {}, false, -1, false};
}

FileHandle* openReplacement(const char* finalName) {
    if (finalName == nullptr) return nullptr;
    const ResolvedTarget target = resolveTarget(hostPath(finalName));
    if (!refusalOf(target).empty()) return nullptr;
    // A write past the file-size limit must fail, not end the program.
    installTerminationHandlers();
    if (const int error = injectedError(FileOperation::Open)) {
        return failedOpen(error);
    }
    // An unnamed file in the target's folder: whatever ends the program
    // before it is complete, even SIGKILL or a power cut, leaves nothing
    // behind. It is named through /proc/self/fd, so both must be there;
    // otherwise the file is made under a hidden name of its own.
    FileHandle* file = nullptr;
    std::string temporary;
    if (access("/proc/self/fd", X_OK) == 0) {
        const int descriptor = open(folderOfHostPath(target.path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor >= 0) file = new FileHandle{descriptor, {}, {}, false, -1, false};
    }
    if (file == nullptr) {
        file = createNamedTemporary(target.path, temporary);
        if (file == nullptr) return nullptr;
    }
    if (target.exists) takeOverAttributes(file->descriptor, target.info);
    file->replacing = target.exists;
    file->target = target.path;
    file->temporary = temporary;
    return file;
}

namespace {

// Gives a closed unnamed file a hidden name beside its target, registered for
// the termination signals, so that it can then replace the target in one
// step.
bool nameUnnamedFile(FileHandle* file) {
    static unsigned attempt = 0;
    const std::string source = "/proc/self/fd/" + std::to_string(file->keep);
    const std::string stem = folderOfHostPath(file->target) + "/." + lastPartOfHostPath(file->target) + "." +
                             std::to_string(getpid()) + ".";
    for (int tries = 0; tries < 100; ++tries) {
        const std::string name = stem + std::to_string(++attempt);
        registerTemporaryFile(name.c_str());
        if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            file->temporary = name;
            return true;
        }
        unregisterTemporaryFile(name.c_str());
        if (errno != EEXIST) return false;
    }
    return false;
}

// An unnamed file that no file of its name is waiting for takes the name in
// one step, with no name of its own on the way; false with errno EEXIST when
// a file of that name has appeared meanwhile.
bool linkUnnamedFile(const FileHandle* file) {
    const std::string source = "/proc/self/fd/" + std::to_string(file->keep);
    return linkat(AT_FDCWD, source.c_str(), AT_FDCWD, file->target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

ReplacedFile& ReplacedFile::operator=(ReplacedFile&& other) noexcept {
    if (this != &other) {
        release();
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

void ReplacedFile::release() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
}

bool closeReplacement(FileHandle* file) {
    if (file == nullptr || file->target.empty()) return false;
    if (file->closed) return true;
    if (file->temporary.empty()) {
        // The write descriptor goes (its close is the write's last word);
        // this reference keeps the unnamed file until it is named.
        file->keep = open(("/proc/self/fd/" + std::to_string(file->descriptor)).c_str(), O_PATH | O_CLOEXEC);
        if (file->keep < 0) return fail(errno);
    }
    file->closed = true;
    return closeWritten(file->descriptor);
}

bool placeReplacement(FileHandle* file, ReplacedFile* replaced) {
    if (file == nullptr) return false;
    const int injected = file->closed ? injectedError(FileOperation::Name) : EBADF;
    if (!file->closed || injected != 0) {
        discardReplacement(file);
        errno = injected;
        return false;
    }
    // A reference that reads and writes nothing, held past the rename so
    // that the old file is freed where the caller lets it go.
    ReplacedFile old(replaced != nullptr && file->replacing
                         ? open(file->target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)
                         : -1);
    bool placed = false;
    if (file->temporary.empty() && !file->replacing) {
        placed = linkUnnamedFile(file);
        if (!placed && errno != EEXIST) {
            const int error = errno;
            discardReplacement(file);
            errno = error;
            return false;
        }
    }
    if (!placed) {
        // The file has a name of its own from here to the rename: only a
        // SIGKILL or a power cut between the two calls can leave it.
        if ((file->temporary.empty() && !nameUnnamedFile(file)) ||
            rename(file->temporary.c_str(), file->target.c_str()) != 0) {
            const int error = errno;
            discardReplacement(file);
            errno = error;
            return false;
        }
        unregisterTemporaryFile(file->temporary.c_str());
        file->temporary.clear();
    }
    closeFile(file);
    if (replaced != nullptr) *replaced = std::move(old);
    return true;
}

bool commitReplacement(FileHandle* file, ReplacedFile* replaced) {
    if (file == nullptr) return false;
    if (!closeReplacement(file)) {
        discardReplacement(file);
        return false;
    }
    return placeReplacement(file, replaced);
}

void discardReplacement(FileHandle* file) {
    if (file == nullptr) return;
    const std::string temporary = file->temporary;
    const std::int16_t flag = ioErrorFlag;
    closeFile(file);
    ioErrorFlag = flag;
    if (!temporary.empty()) removeTemporary(temporary);
}

const std::string& replacementTarget(const FileHandle* file) {
    static const std::string none;
    return file == nullptr ? none : file->target;
}

void injectFileFault(FileOperation operation, int nthCall, int error) {
    if (nthCall >= 1) {
        pendingFaults.push_back(PendingFault{operation, nthCall, error});
    }
}

int takeInjectedFault(FileOperation operation) { return injectedError(operation); }

void limitWriteChunk(std::size_t maxBytesPerCall) { writeChunkLimit = maxBytesPerCall; }

void clearFileFaults() {
    pendingFaults.clear();
    writeChunkLimit = 0;
}

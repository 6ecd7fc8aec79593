#include "jobs/TheoryFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include "system/FileIO.h"

namespace {

// Both files open for the loader; pread keeps the reads independent of any
// file position.
class OpenTheoryFiles final : public TheoryFileReader {
public:
    OpenTheoryFiles(int index, int terms) : descriptors_{index, terms} {}
    ~OpenTheoryFiles() override {
        for (int fd : descriptors_) close(fd);
    }
    OpenTheoryFiles(const OpenTheoryFiles&) = delete;
    OpenTheoryFiles& operator=(const OpenTheoryFiles&) = delete;

    TheoryRead read(TheoryFile file, std::uint64_t offset, void* buffer, std::size_t size) override {
        const int fd = descriptors_[file == TheoryFile::Index ? 0 : 1];
        TheoryRead got;
        auto* bytes = static_cast<char*>(buffer);
        while (got.bytes < size) {
            const ssize_t n = pread(fd, bytes + got.bytes, size - got.bytes, static_cast<off_t>(offset + got.bytes));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                got.error = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            got.bytes += static_cast<std::size_t>(n);
        }
        return got;
    }

private:
    int descriptors_[2];
};

}  // namespace

DataFileOpen openDataFile(const std::string& path) {
    DataFileOpen result;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        result.kind = error == ENOENT || error == ENOTDIR ? TheoryProblem::Kind::Missing
                                                           : TheoryProblem::Kind::Unreadable;
        result.reason = std::strerror(error);
        return result;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        result.kind = TheoryProblem::Kind::Unreadable;
        result.reason = std::strerror(errno);
        close(fd);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.kind = TheoryProblem::Kind::NotRegularFile;
        result.reason = fileTypeName(info.st_mode);
        close(fd);
        return result;
    }
    // A regular file never blocks; later reads wait for the disc as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.descriptor = fd;
    return result;
}

namespace {

// What tells one state of a file from another (see TheoryFiles::loadRecord).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    explicit FileIdentity(const struct stat& info)
        : device(info.st_dev), inode(info.st_ino), size(info.st_size), modified(info.st_mtim), changed(info.st_ctim) {}
    FileIdentity() = default;

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// Wider than any file system's timestamp step (FAT's is two seconds).
constexpr time_t SETTLED_SECONDS = 3;

// Opens both files of the folder into descriptors, or says why not.
TheoryProblem openBoth(const std::string& folder, int (&descriptors)[2]) {
    const DataFileOpen index = openDataFile(folder + theoryFileName(TheoryFile::Index));
    const DataFileOpen terms = openDataFile(folder + theoryFileName(TheoryFile::Terms));
    descriptors[0] = index.descriptor;
    descriptors[1] = terms.descriptor;
    if (index.kind == TheoryProblem::Kind::None && terms.kind == TheoryProblem::Kind::None) return {};
    for (int fd : descriptors)
        if (fd >= 0) close(fd);
    auto unopened = [](const DataFileOpen& f) {
        return f.kind == TheoryProblem::Kind::Missing || f.kind == TheoryProblem::Kind::Unreadable;
    };
    if (unopened(index) && unopened(terms)) return {TheoryProblem::Kind::BothMissing, TheoryFile::Index, index.reason, true};
    if (index.kind != TheoryProblem::Kind::None) return {index.kind, TheoryFile::Index, index.reason, true};
    return {terms.kind, TheoryFile::Terms, terms.reason, true};
}

}  // namespace

PlanetTheoryLoad TheoryFiles::load(const std::vector<int>& records) const {
    int descriptors[2];
    if (TheoryProblem problem = openBoth(folder_, descriptors)) return {PlanetTheory{}, std::move(problem)};
    OpenTheoryFiles files(descriptors[0], descriptors[1]);
    return loadPlanetTheory(files, records);
}

struct TheoryFiles::Kept {
    std::mutex mutex;
    std::shared_ptr<const TheoryRecord> record;   // record 0, or null
    FileIdentity files[2];                        // the index, the terms
};

TheoryFiles::TheoryFiles(std::string folder) : folder_(std::move(folder)), kept_(std::make_shared<Kept>()) {}

TheoryRecordLoad TheoryFiles::loadRecord(int record) const {
    constexpr int KEPT_RECORD = 0;
    const std::string paths[2] = {folder_ + theoryFileName(TheoryFile::Index),
                                  folder_ + theoryFileName(TheoryFile::Terms)};
    if (record == KEPT_RECORD) {
        std::lock_guard<std::mutex> lock(kept_->mutex);
        struct stat index {}, terms {};
        if (kept_->record && stat(paths[0].c_str(), &index) == 0 && stat(paths[1].c_str(), &terms) == 0 &&
            FileIdentity(index) == kept_->files[0] && FileIdentity(terms) == kept_->files[1])
            return {kept_->record, {}};
    }
    timespec before{};
    clock_gettime(CLOCK_REALTIME, &before);
    int descriptors[2];
    if (TheoryProblem problem = openBoth(folder_, descriptors)) return {nullptr, std::move(problem)};
    OpenTheoryFiles files(descriptors[0], descriptors[1]);
    TheoryRecordLoad loaded = loadTheoryRecord(files, record);
    if (record != KEPT_RECORD) return loaded;

    // What was read is described by the descriptors it was read from.
    struct stat info[2] {};
    bool settled = loaded.record != nullptr;
    for (int i = 0; i < 2 && settled; ++i)
        settled = fstat(descriptors[i], &info[i]) == 0 && info[i].st_ctim.tv_sec + SETTLED_SECONDS < before.tv_sec;
    std::lock_guard<std::mutex> lock(kept_->mutex);
    kept_->record = settled ? loaded.record : nullptr;
    if (settled)
        for (int i = 0; i < 2; ++i) kept_->files[i] = FileIdentity(info[i]);
    return loaded;
}

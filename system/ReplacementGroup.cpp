#include "system/ReplacementGroup.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/DeviceError.h"
#include "system/FileFaults.h"
#include "system/FileIO.h"
#include "system/TemporaryFiles.h"
#include "system/Termination.h"

namespace {

// A hidden folder made from a mkdtemp pattern, with the permissions mkdir
// would give it (mkdtemp's are private): a new folder is this one renamed.
bool makeHiddenFolder(std::string& pattern) {
    if (mkdtemp(pattern.data()) == nullptr) return false;
    const mode_t mask = umask(0);
    umask(mask);
    chmod(pattern.c_str(), 0777 & ~mask);
    registerTemporaryFolder(pattern.c_str());
    return true;
}

void removeHiddenFolder(const std::string& path) {
    removeFolderOfFiles(path.c_str());
    unregisterTemporaryFolder(path.c_str());
}

// A rename that an injected fault may make fail.
bool renamed(const std::string& from, const std::string& to) {
    if (const int injected = takeInjectedFault(FileOperation::Name)) {
        errno = injected;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

// ------------------------------------------------------------ StagedFolder

StagedFolder::StagedFolder(std::string name, std::string target, std::string staging, bool existed)
    : name_(std::move(name)), target_(std::move(target)), staging_(std::move(staging)), existed_(existed) {}

StagedFolder::~StagedFolder() { discard(); }

FileHandle* StagedFolder::create(const std::string& fileName, bool& taken, std::string& refusal, int& error) {
    taken = false;
    refusal.clear();
    error = 0;
    if (staging_.empty() || open_ != nullptr) {
        error = EBADF;
        return nullptr;
    }
    std::string attributesOf;
    if (existed_) {
        // What stands under the name now decides, as for any replacement.
        const std::string final = target_ + "/" + fileName;
        struct stat entry {};
        if (lstat(final.c_str(), &entry) == 0) {
            refusal = replacementRefusal(final.c_str());
            if (!refusal.empty()) return nullptr;
            attributesOf = pathAfterLinks(final.c_str());
            if (S_ISLNK(entry.st_mode)) {
                struct stat there {}, here {};
                if (stat(folderOfHostPath(attributesOf).c_str(), &there) != 0 || stat(staging_.c_str(), &here) != 0 ||
                    there.st_dev != here.st_dev) {
                    refusal = "it is a symbolic link to another file system";
                    return nullptr;
                }
                if (throughLinks_.count(fileName) == 0) throughLinks_[fileName] = attributesOf;
            }
        }
    }
    FileHandle* file = createNewFileIn(staging_, fileName, attributesOf.empty() ? nullptr : attributesOf.c_str(), error);
    taken = file == nullptr && error == EEXIST;
    open_ = file;
    return file;
}

bool StagedFolder::finish(FileHandle* file, int& error) {
    error = 0;
    if (file == nullptr || file != open_) {
        error = EBADF;
        return false;
    }
    open_ = nullptr;
    ioErrorFlag = 0;
    if (!closeFile(file)) {
        error = lastDeviceError();
        return false;
    }
    ++files_;
    return true;
}

bool StagedFolder::place(MemberCommit& commit, std::string& failedName, int& error) {
    commit.files = files_;
    if (!existed_) {
        if (renamed(staging_, target_)) {
            unregisterTemporaryFolder(staging_.c_str());
            staging_.clear();
            commit.named = files_;
            return true;
        }
        // Only a folder made meanwhile under that name is worth going on
        // for: its files are replaced one by one, as in a folder that was
        // there from the start.
        struct stat made {};
        if ((errno != EEXIST && errno != ENOTEMPTY) || stat(target_.c_str(), &made) != 0 || !S_ISDIR(made.st_mode)) {
            error = errno;
            failedName = name_;
            discard();
            return false;
        }
    }
    DIR* folder = opendir(staging_.c_str());
    if (folder == nullptr) {
        error = errno;
        failedName = name_;
        discard();
        return false;
    }
    bool placed = true;
    while (const dirent* entry = readdir(folder)) {
        const std::string fileName = entry->d_name;
        if (fileName == "." || fileName == "..") continue;
        const auto link = throughLinks_.find(fileName);
        const std::string final = link != throughLinks_.end() ? link->second : target_ + "/" + fileName;
        if (!renamed(staging_ + "/" + fileName, final)) {
            error = errno;
            failedName = name_ + (name_.empty() || name_.back() == '/' ? "" : "/") + fileName;
            placed = false;
            break;
        }
        ++commit.named;
    }
    closedir(folder);
    removeHiddenFolder(staging_);
    staging_.clear();
    return placed;
}

void StagedFolder::discard() {
    if (open_ != nullptr) {
        closeFile(open_);
        open_ = nullptr;
    }
    if (!staging_.empty()) removeHiddenFolder(staging_);
    staging_.clear();
}

// -------------------------------------------------------- ReplacementGroup

ReplacementGroup::~ReplacementGroup() { discard(); }

FileHandle* ReplacementGroup::addFile(const std::string& name) {
    FileHandle* file = openReplacement(name.c_str());
    if (file != nullptr) members_.push_back({name, file, nullptr});
    return file;
}

StagedFolder* ReplacementGroup::addFolder(const std::string& name, std::string& refusal) {
    refusal.clear();
    installTerminationHandlers();
    std::string target = pathAfterLinks(name.c_str());
    // "sp/" is the folder "sp": its hidden folder goes beside it, not in it.
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    struct stat info {};
    std::string pattern;
    bool existed = false;
    if (stat(target.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            refusal = std::string("it is ") + (S_ISREG(info.st_mode) ? "a regular file" : fileTypeName(info.st_mode)) +
                      ", not a folder";
            return nullptr;
        }
        existed = true;
        pattern = target + "/.velorbis-XXXXXX";
    } else if (errno == ENOENT) {
        pattern = folderOfHostPath(target) + "/." + lastPartOfHostPath(target) + ".XXXXXX";
    } else {
        refusal = std::strerror(errno);
        return nullptr;
    }
    if (!makeHiddenFolder(pattern)) {
        refusal = std::strerror(errno);
        return nullptr;
    }
    members_.push_back({name, nullptr, std::make_unique<StagedFolder>(name, target, pattern, existed)});
    return members_.back().folder.get();
}

GroupCommit ReplacementGroup::commit() {
    GroupCommit result;
    for (const Member& member : members_) {
        MemberCommit commit;
        commit.name = member.name;
        commit.folder = member.folder != nullptr;
        commit.files = member.folder ? member.folder->files() : 1;
        result.members.push_back(commit);
    }
    // Every file complete and closed first: a failure here changes no name.
    for (Member& member : members_) {
        ioErrorFlag = 0;
        const bool ready = member.file != nullptr ? closeReplacement(member.file) : member.folder->open_ == nullptr;
        if (!ready) {
            result.failedName = member.name;
            result.error = member.file != nullptr ? lastDeviceError() : EBADF;
            discard();
            return result;
        }
    }
    deferTermination();
    bool going = true;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        Member& member = members_[i];
        if (going && member.file != nullptr) {
            going = placeReplacement(member.file);
            if (going) result.members[i].named = 1;
            else result.error = errno, result.failedName = member.name;
            member.file = nullptr;
        } else if (going) {
            going = member.folder->place(result.members[i], result.failedName, result.error);
        }
    }
    discard();  // what the failure left unnamed
    endDeferredTermination();
    result.complete = going;
    return result;
}

void ReplacementGroup::discard() {
    for (Member& member : members_) {
        if (member.file != nullptr) discardReplacement(member.file);
        member.file = nullptr;
        if (member.folder) member.folder->discard();
    }
    members_.clear();
}

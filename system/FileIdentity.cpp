#include "system/FileIdentity.h"

#include <sys/stat.h>

#include "system/FileIO.h"

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string rest;  // the part of the path below the folder that exists; empty when the file does
    bool known = false;

    bool operator==(const Identity& other) const {
        return known && other.known && device == other.device && inode == other.inode && rest == other.rest;
    }
};

std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        at = slash + 1;
    }
    return parts;
}

// The parts below a missing folder, ".." taken in the words themselves:
// nothing on that way exists to say otherwise.
std::string tidiedRest(const std::vector<std::string>& parts) {
    std::vector<std::string> kept;
    for (const std::string& part : parts) {
        if (part == ".." && !kept.empty() && kept.back() != "..") kept.pop_back();
        else kept.push_back(part);
    }
    std::string rest;
    for (const std::string& part : kept) rest += (rest.empty() ? "" : "/") + part;
    return rest;
}

Identity identityOfHostPath(const std::string& path) {
    Identity identity;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        identity = {info.st_dev, info.st_ino, "", true};
        return identity;
    }
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> parts = componentsOf(path);
    std::vector<std::string> below;
    while (!parts.empty()) {
        below.insert(below.begin(), parts.back());
        parts.pop_back();
        std::string folder;
        if (absolute) folder.push_back('/');
        for (const std::string& part : parts) folder += part + '/';
        if (folder.empty()) folder.push_back('.');
        if (stat(folder.c_str(), &info) == 0) {
            identity = {info.st_dev, info.st_ino, tidiedRest(below), true};
            return identity;
        }
    }
    return identity;
}

struct Examined {
    const RunFile* file;
    Identity self;
    Identity folder;       // the folder the file is in
    std::string lastPart;  // its name in that folder
};

Examined examined(const RunFile& file) {
    const std::string path = pathAfterLinks(file.name.c_str());
    return {&file, identityOfHostPath(path), identityOfHostPath(folderOfHostPath(path)), lastPartOfHostPath(path)};
}

// Whether a lies in the folder b fills, under a name b may give.
bool inFolderOf(const Examined& a, const Examined& b) {
    return b.file->mayName != nullptr && a.folder == b.self && b.file->mayName(a.lastPart);
}

std::optional<RunFileCollision> collision(const Examined& target, const Examined& other) {
    if (target.self == other.self) return RunFileCollision{target.file, other.file, false};
    if (inFolderOf(other, target) || inFolderOf(target, other)) return RunFileCollision{target.file, other.file, true};
    return std::nullopt;
}

}  // namespace

std::optional<RunFileCollision> findRunFileCollision(const std::vector<RunFile>& targets,
                                                     const std::vector<RunFile>& inputs) {
    std::vector<Examined> written, read;
    for (const RunFile& target : targets) written.push_back(examined(target));
    for (const RunFile& input : inputs) read.push_back(examined(input));
    for (std::size_t i = 0; i < written.size(); ++i) {
        for (std::size_t j = i + 1; j < written.size(); ++j) {
            if (auto found = collision(written[i], written[j])) return found;
        }
        for (const Examined& input : read) {
            if (auto found = collision(written[i], input)) return found;
        }
    }
    return std::nullopt;
}

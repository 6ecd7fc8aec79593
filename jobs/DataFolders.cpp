#include "jobs/DataFolders.h"

#include <cstdlib>

namespace {

void addFolder(std::vector<std::string>& folders, const char* folder) {
    if (folder == nullptr || *folder == '\0') return;
    std::string prefix = folder;
    if (prefix.back() != '/') prefix += '/';
    folders.push_back(prefix);
}

}  // namespace

std::vector<std::string> dataFolderSearchList(const char* installedDir) {
    std::vector<std::string> folders{""};
    addFolder(folders, std::getenv("VELORBIS_DATA"));
    addFolder(folders, installedDir);
    return folders;
}

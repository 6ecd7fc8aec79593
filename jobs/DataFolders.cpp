#include "jobs/DataFolders.h"

#include <cstdlib>
#include <filesystem>

namespace {

void addFolder(std::vector<std::string>& folders, const std::string& folder) {
    if (folder.empty()) return;
    std::string prefix = folder;
    if (prefix.back() != '/') prefix += '/';
    folders.push_back(prefix);
}

}  // namespace

std::vector<std::string> installedDataFolders(const std::string& executable, const std::string& builtFor) {
    std::vector<std::string> folders;
    if (!executable.empty()) {
        const std::filesystem::path bin = std::filesystem::path(executable).parent_path();
        addFolder(folders, (bin.parent_path() / "share" / "velorbis").lexically_normal().string());
    }
    std::vector<std::string> built;
    addFolder(built, std::filesystem::path(builtFor).lexically_normal().string());
    if (!built.empty() && (folders.empty() || folders.front() != built.front())) folders.push_back(built.front());
    return folders;
}

std::vector<std::string> dataFolderSearchList(const std::vector<std::string>& installed) {
    std::vector<std::string> folders{""};
    if (const char* environment = std::getenv("VELORBIS_DATA")) addFolder(folders, environment);
    for (const std::string& folder : installed) addFolder(folders, folder);
    return folders;
}

std::vector<std::string> dataFolderSearchList(const char* installedDir) {
    return dataFolderSearchList(std::vector<std::string>{installedDir ? installedDir : ""});
}

std::string dataFoldersText(const std::vector<std::string>& folders, const std::string& joiner) {
    std::string text;
    for (std::size_t i = 0; i < folders.size(); ++i)
        text += (i ? joiner : "") + (folders[i].empty() ? std::string("the working directory") : folders[i]);
    return text;
}

#include "tools/sky/SkyDataFolder.h"

#include <sys/stat.h>

#include <filesystem>

#include "jobs/DataFolders.h"
#include "system/FileIO.h"

namespace strtools {

namespace {

std::string executable() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

}  // namespace

bool findSkyFolder(SkyPart part, std::string& folder, std::vector<std::string>& notes, std::string& why) {
    static const std::vector<std::string> installed = installedDataFolders(executable(), VELORBIS_DATA_INSTALL_DIR);
    const char* file = skyPartFile(part).file;
    const std::vector<std::string> folders = dataFolderSearchList(installed);
    for (const std::string& candidate : folders) {
        struct stat info {};
        if (stat((candidate + file).c_str(), &info) == 0) {
            if (S_ISREG(info.st_mode)) {
                folder = candidate;
                return true;
            }
            notes.push_back(candidate + file + " is " + fileTypeName(info.st_mode) +
                            ", not a regular file; passed over");
        }
    }
    why = std::string("no ") + file + " in " + dataFoldersText(folders, ", ") + " (searched in that order)";
    return false;
}

bool findSkyData(SkyData& sky, std::vector<std::string>& notes, std::string& why) {
    std::string folder;
    if (!findSkyFolder(SkyPart::Stars, folder, notes, why)) return false;
    loadSkyData(folder, sky, notes);
    return true;
}

}  // namespace strtools

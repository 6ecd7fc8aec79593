#include "tools/strchart/SkyDataFolder.h"

#include <filesystem>

#include "jobs/DataFolders.h"

namespace strtools {

namespace {

std::string executable() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

}  // namespace

bool findSkyData(SkyData& sky, std::string& why) {
    static const std::vector<std::string> installed = installedDataFolders(executable(), VELORBIS_DATA_INSTALL_DIR);
    const std::vector<std::string> folders = dataFolderSearchList(installed);
    for (const std::string& folder : folders) {
        std::error_code error;
        if (!std::filesystem::exists(folder + SKY_FILES[0], error)) continue;
        return loadSkyData(folder, sky, why);
    }
    why = std::string("no ") + SKY_FILES[0] + " in " + dataFoldersText(folders, ", ") + " (searched in that order)";
    return false;
}

}  // namespace strtools

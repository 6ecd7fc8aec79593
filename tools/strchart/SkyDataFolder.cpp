#include "tools/strchart/SkyDataFolder.h"

#include <filesystem>

#include "jobs/DataFolders.h"

namespace strtools {

namespace {

std::string installedFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = exe.parent_path().parent_path() / "share" / "velorbis";
        if (std::filesystem::exists(beside / SKY_FILES[0], error)) return beside.string();
    }
    return VELORBIS_DATA_INSTALL_DIR;
}

}  // namespace

bool findSkyData(SkyData& sky, std::string& why) {
    static const std::string installed = installedFolder();
    std::string searched;
    for (const std::string& folder : dataFolderSearchList(installed.c_str())) {
        std::error_code error;
        if (!std::filesystem::exists(folder + SKY_FILES[0], error)) {
            searched +=
                (searched.empty() ? "" : ", ") + (folder.empty() ? std::string("the working directory") : folder);
            continue;
        }
        if (loadSkyData(folder, sky, why)) return true;
        return false;
    }
    why = std::string("no ") + SKY_FILES[0] + " in " + searched;
    return false;
}

}  // namespace strtools

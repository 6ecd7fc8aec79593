#include "tools/sky/SkyDataFolder.h"

#include <sys/stat.h>

#include <filesystem>

#include "jobs/DataFolders.h"
#include "system/FileIO.h"

namespace strtools {

namespace {

std::string installedFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = exe.parent_path().parent_path() / "share" / "velorbis";
        if (std::filesystem::exists(beside / SKY_FILES[0].file, error)) return beside.string();
    }
    return VELORBIS_DATA_INSTALL_DIR;
}

std::string folderText(const std::string& folder) { return folder.empty() ? "the working directory" : folder; }

}  // namespace

bool findSkyFolder(SkyPart part, std::string& folder, std::vector<std::string>& notes, std::string& why) {
    static const std::string installed = installedFolder();
    const char* file = skyPartFile(part).file;
    std::string searched;
    for (const std::string& candidate : dataFolderSearchList(installed.c_str())) {
        struct stat info {};
        if (stat((candidate + file).c_str(), &info) == 0) {
            if (S_ISREG(info.st_mode)) {
                folder = candidate;
                return true;
            }
            notes.push_back(candidate + file + " is " + fileTypeName(info.st_mode) +
                            ", not a regular file; passed over");
        }
        searched += (searched.empty() ? "" : ", ") + folderText(candidate);
    }
    why = std::string("no ") + file + " in " + searched;
    return false;
}

bool findSkyData(SkyData& sky, std::vector<std::string>& notes, std::string& why) {
    std::string folder;
    if (!findSkyFolder(SkyPart::Stars, folder, notes, why)) return false;
    loadSkyData(folder, sky, notes);
    return true;
}

}  // namespace strtools

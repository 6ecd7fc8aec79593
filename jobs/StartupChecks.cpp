#include "jobs/StartupChecks.h"

#include "astro/TheoryStore.h"
#include "console/DeviceError.h"
#include "console/FileIO.h"
#include "forms/MessageBox.h"
#include "jobs/JobSettings.h"

namespace {

bool folderHolds(const std::string& folder, const char* name) {
    const std::string path = folder + name;
    FileHandle* file = openForReading(path.c_str());
    const bool found = file != nullptr && ioErrorFlag == 0;
    if (file != nullptr) closeFile(file);
    // A folder that failed is reported by trying the next one, not by a box.
    ioErrorFlag = 0;
    return found;
}

StartupFailure fail(StartupFailure failure) {
    const StartupMessage message = startupFailureMessage(failure);
    showMessageBox(8, 5, message.count, message.lines);
    return failure;
}

}  // namespace

StartupMessage startupFailureMessage(StartupFailure failure) {
    switch (failure) {
        case StartupFailure::MissingIndexFile:
            return {2, {"Cannot find PLANETS.NDX !!!", "PLANETS.NDX must be in the same directory as VELORBIS"}};
        case StartupFailure::MissingTermsFile:
            return {2, {"Cannot find PLANETS.DAT !!!", "PLANETS.DAT must be in the same directory as VELORBIS"}};
        case StartupFailure::TheoryInitFailed:
            return {1, {"An Error has occurred: Cannot initialise Planetary Terms", nullptr}};
        case StartupFailure::None:
            break;
    }
    return {0, {nullptr, nullptr}};
}

StartupFailure initPlanetTheoryFiles(const std::vector<std::string>& dataFolders) {
    bool indexFound = false;
    const std::string* chosen = nullptr;
    for (const std::string& folder : dataFolders) {
        if (!folderHolds(folder, "PLANETS.NDX")) continue;
        indexFound = true;
        if (folderHolds(folder, "PLANETS.DAT")) {
            chosen = &folder;
            break;
        }
    }
    if (chosen == nullptr) return indexFound ? StartupFailure::MissingTermsFile : StartupFailure::MissingIndexFile;

    initPlanetTheory(chosen->c_str());
    if (ioErrorFlag == 1) {
        ioErrorFlag = 0;
        return StartupFailure::TheoryInitFailed;
    }
    return StartupFailure::None;
}

StartupFailure initJobSettings(int year, int month, int day, const std::vector<std::string>& dataFolders) {
    resetJobSettings(year, month, day);
    const StartupFailure failure = initPlanetTheoryFiles(dataFolders);
    return failure == StartupFailure::None ? failure : fail(failure);
}

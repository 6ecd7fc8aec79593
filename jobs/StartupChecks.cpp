/*
 * Tries the data folders in order and settles on the first that holds both PLANETS.NDX and
 * PLANETS.DAT as readable regular files; failing that, it decides which file to blame and collects
 * the reasons. Each probe opens a file and closes it at once, so a successful result carries a
 * folder, not open descriptors. initJobSettings wraps that search with the date defaults and the
 * message box, while findTheoryFiles shows nothing itself.
 */
#include "jobs/StartupChecks.h"

#include <unistd.h>

#include <algorithm>

#include "forms/MessageBox.h"
#include "jobs/JobSettings.h"

namespace {

std::string folderText(const std::string& folder) { return folder.empty() ? "the working directory" : folder; }

// Whether folder holds the data file as a readable regular file; when it
// is there but unusable, why, in reasons.
bool folderHolds(const std::string& folder, const char* name, std::vector<std::string>& reasons) {
    // Joined without a separator, so a folder other than "" must end in '/'.
    const DataFileOpen file = openDataFile(folder + name);
    if (file.descriptor >= 0) {
        close(file.descriptor);
        return true;
    }
    // The line has to begin with the file's name: findTheoryFiles tests that prefix to tell a file
    // passed over from one not found.
    const std::string where = std::string(name) + " in " + folderText(folder);
    // A file that is simply absent adds no reason.
    if (file.kind == TheoryProblem::Kind::NotRegularFile)
        reasons.push_back(where + " is not a regular file (" + file.reason + ")");
    else if (file.kind == TheoryProblem::Kind::Unreadable)
        reasons.push_back(where + " cannot be read: " + file.reason);
    return false;
}

// "the working directory, /opt/data/ or /usr/share/velorbis/".
std::string searchOrderText(const std::vector<std::string>& folders) {
    std::string text;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // Three folders read "a, b or c", two read "a or b".
        if (i > 0) text += i + 1 == folders.size() ? " or " : ", ";
        text += folderText(folders[i]);
    }
    return text;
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

StartupResult findTheoryFiles(const std::vector<std::string>& dataFolders) {
    StartupResult result;
    std::vector<std::string> indexFolders;   // usable PLANETS.NDX, but no PLANETS.DAT beside it
    std::vector<std::string> termsFolders;   // usable PLANETS.DAT without PLANETS.NDX
    std::vector<std::string> unusable;
    for (const std::string& folder : dataFolders) {
        std::vector<std::string> ignored;
        if (!folderHolds(folder, "PLANETS.NDX", unusable)) {
            // Probed only to learn whether the pair is split between folders, so its reasons are
            // dropped.
            if (folderHolds(folder, "PLANETS.DAT", ignored)) termsFolders.push_back(folder);
            continue;
        }
        if (folderHolds(folder, "PLANETS.DAT", unusable)) {
            // Success leaves reasons empty, even if an earlier folder had an unusable file.
            result.theory = TheoryFiles(folder);
            return result;
        }
        indexFolders.push_back(folder);
    }

    const bool indexFound = !indexFolders.empty();
    // One usable index anywhere shifts the blame to the terms file. With only PLANETS.NDX in a/
    // and only PLANETS.DAT in b/, the failure is MissingTermsFile and the reason names both
    // folders.
    result.failure = indexFound ? StartupFailure::MissingTermsFile : StartupFailure::MissingIndexFile;
    const char* missing = indexFound ? "PLANETS.DAT" : "PLANETS.NDX";
    result.reasons = unusable;
    if (indexFound && !termsFolders.empty()) {
        result.reasons.push_back("PLANETS.NDX is in " + folderText(indexFolders.front()) + " but PLANETS.DAT in " +
                                 folderText(termsFolders.front()) + "; both must be in the same folder");
    } else if (std::none_of(unusable.begin(), unusable.end(),
                            [&](const std::string& reason) { return reason.starts_with(missing); })) {
        // Unless a file of that name was found and passed over, it is missing.
        result.reasons.push_back(std::string("Cannot find ") + missing + " !!!");
    }
    // The box's "must be in the same directory as VELORBIS", as the search
    // really goes.
    result.reasons.push_back(std::string(missing) + (indexFound ? " must be beside PLANETS.NDX in " : " must be in ") +
                             searchOrderText(dataFolders) + " (searched in that order)");
    return result;
}

StartupResult initJobSettings(int year, int month, int day, const std::vector<std::string>& dataFolders) {
    // Comes before the search, so the defaults are set even when it fails.
    resetJobSettings(year, month, day);
    StartupResult result = findTheoryFiles(dataFolders);
    if (result.failure != StartupFailure::None) {
        const StartupMessage message = startupFailureMessage(result.failure);
        // The box gets just the fixed text; the detailed reasons go back to the caller.
        showMessageBox(8, 5, message.count, message.lines);
    }
    return result;
}

// Start-up of the job settings: defaults from the current date and the
// search for the planetary theory files.
#pragma once

#include <string>
#include <vector>

#include "jobs/TheoryFiles.h"

enum class StartupFailure {
    None,
    MissingIndexFile,    // no usable PLANETS.NDX in any of the folders
    MissingTermsFile,    // no usable PLANETS.DAT in any folder that holds PLANETS.NDX
    TheoryInitFailed,    // a device error while initialising the theory
};

// The outcome of the search: the theory files of the first folder (see
// dataFolderSearchList) holding both, or the failure with the exact reason,
// in lines for standard error (without the program's name).
struct StartupResult {
    StartupFailure failure = StartupFailure::None;
    TheoryFiles theory;
    std::vector<std::string> reasons;
};

// Sets the job defaults for the date, then searches the folders. A failure
// has already been shown in its message box, and a key read, when this
// returns; the caller ends the program with status 1.
StartupResult initJobSettings(int year, int month, int day, const std::vector<std::string>& dataFolders);

// The search alone, without a message box (the scripted runs report a
// failure on standard error only).
StartupResult findTheoryFiles(const std::vector<std::string>& dataFolders);

// The lines of the message box of a failure (none for StartupFailure::None).
struct StartupMessage {
    int count;
    const char* lines[2];
};
StartupMessage startupFailureMessage(StartupFailure failure);

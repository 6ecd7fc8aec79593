// Start-up of the job settings: defaults from the current date, the search
// for the planetary theory files and the initialisation of the theory store.
#pragma once

#include <string>
#include <vector>

enum class StartupFailure {
    None,
    MissingIndexFile,    // PLANETS.NDX in none of the folders
    MissingTermsFile,    // PLANETS.DAT in none of the folders that hold PLANETS.NDX
    TheoryInitFailed,    // a device error while initialising the theory
};

// Sets the job defaults for the date, then finds the first folder (see
// dataFolderSearchList) holding both data files and initialises the theory
// with it. A failure has already been shown in its message box, and a key
// read, when this returns; the caller ends the program with status 1.
StartupFailure initJobSettings(int year, int month, int day, const std::vector<std::string>& dataFolders);

// The lines of the message box of a failure (none for StartupFailure::None).
struct StartupMessage {
    int count;
    const char* lines[2];
};
StartupMessage startupFailureMessage(StartupFailure failure);

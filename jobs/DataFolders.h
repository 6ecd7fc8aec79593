// Where the planetary theory files PLANETS.NDX and PLANETS.DAT are looked for.
#pragma once

#include <string>
#include <vector>

// The folders to try, in order, each "" (the working directory) or ending in
// '/': the working directory, the folder named by VELORBIS_DATA when it is
// set, then installedDir (skipped when null or empty).
std::vector<std::string> dataFolderSearchList(const char* installedDir);

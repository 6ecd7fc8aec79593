// Where the planetary theory files PLANETS.NDX and PLANETS.DAT (and the sky
// files of the tools) are looked for.
#pragma once

#include <string>
#include <vector>

// The folders an installation keeps its data in, in the order they are
// tried: share/velorbis beside the folder of the executable (an installation
// moved or copied to another prefix keeps its data there), then builtFor, the
// folder it was built for; the second is left out when it is the first. The
// executable's path is given (empty: only builtFor; empty builtFor: none).
std::vector<std::string> installedDataFolders(const std::string& executable, const std::string& builtFor);

// The folders to try, in order, each "" (the working directory) or ending in
// '/': the working directory, the folder named by VELORBIS_DATA when it is
// set, then the installed folders (empty ones skipped).
std::vector<std::string> dataFolderSearchList(const std::vector<std::string>& installed);
// The same with one installed folder (skipped when null or empty).
std::vector<std::string> dataFolderSearchList(const char* installedDir);

// The folders as a sentence lists them: "the working directory", the others
// by name, joined by joiner ("the working directory, then /usr/share/...").
std::string dataFoldersText(const std::vector<std::string>& folders, const std::string& joiner);

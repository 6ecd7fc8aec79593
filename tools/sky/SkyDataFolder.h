// Finds the sky files as the program finds its theory files: the working
// directory, then the folder named by VELORBIS_DATA, then share/velorbis
// beside the executable's folder, then the folder it was built for.
#pragma once

#include <string>
#include <vector>

#include "tools/sky/SkyCatalogue.h"

namespace strtools {

// The first folder of the search that holds the file of part as a regular
// file ("" for the working directory, else ending in '/'). A folder whose
// file is something else (a folder, a FIFO, a device) is passed over, as the
// theory search does, and said so in notes. False with why set to one line
// naming the folders searched when none holds it.
bool findSkyFolder(SkyPart part, std::string& folder, std::vector<std::string>& notes, std::string& why);

// The sky of the first folder that holds the star file, every file loaded
// that can be (loadSkyData; each one left out is named in notes). False with
// why set when no folder holds the star file.
bool findSkyData(SkyData& sky, std::vector<std::string>& notes, std::string& why);

}  // namespace strtools

// Finds the sky files as the program finds its theory files: the working
// directory, then the folder named by VELORBIS_DATA, then the installed
// share/velorbis (beside the executable's bin/ when an installation was moved).
#pragma once

#include <string>

#include "tools/strchart/SkyCatalogue.h"

namespace strtools {

// True with sky loaded from the first folder that holds the star file. False
// with why set to one line naming the folders searched, or the damaged file.
bool findSkyData(SkyData& sky, std::string& why);

}  // namespace strtools

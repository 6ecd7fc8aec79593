// Sexagesimal texts of a record's angles, as the runs print them on screen:
// right ascension at level 6, declination at level 5. CP437, as the runs make
// them; callers convert to UTF-8 with the rest of their output.
#pragma once

#include <string>

#include "tools/strread/StrFileReader.h"

namespace strtools {

std::string recordRightAscensionText(const StrRecord& record);
std::string recordDeclinationText(const StrRecord& record);

}  // namespace strtools

// SVG chart of the bodies' paths in J2000.0 right ascension and declination,
// drawn as on a star chart: right ascension grows to the left.
#pragma once

#include <string>
#include <string_view>

#include "tools/strread/StrFileReader.h"

namespace strtools {

// Empty when every record can be placed on a chart; otherwise one line naming
// the first record whose right ascension or declination is not a finite sky
// position (declination beyond +-90 degrees, infinity, not a number).
std::string unchartableRecord(const StrContents& contents);

// Whole SVG document (UTF-8) for contents, which should pass unchartableRecord
// (without records it is an empty whole-sky grid). title is shown at the top; any byte outside
// printable ASCII in it is shown as "?".
std::string renderStarChart(const StrContents& contents, std::string_view title);

}  // namespace strtools

// Texts that strdump prints for a sound position file: an aligned table for
// people, CSV and JSON for other programs. All output is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "tools/strread/StrFileReader.h"

namespace strtools {

// Description lines and one table row per record, under a first line naming
// title. A file with a schedule line gets the time of each record after its
// label, CSV and JSON its instant ("2024-10-14T19:12"). The heading and the
// JSON's "time_scale" say the scale of the dates (StrInstants.h).
std::string formatTable(const StrContents& contents, std::string_view title);

// A header row, then one row per record: the angles both as sexagesimal text and in degrees.
std::string formatCsv(const StrContents& contents);

// One object with the description lines and the records as in formatCsv.
std::string formatJson(const StrContents& contents);

}  // namespace strtools

// Texts that strdump prints for a sound position file: an aligned table for
// people, CSV and JSON for other programs. All output is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "tools/strread/StrFileReader.h"

namespace strtools {

// "UT" when the description lines say the dates are universal time ("dates
// in UT", as the runs write it with --time-scale UT), else "TT": the
// dynamical time of every file of the forms' runs. The table's heading and
// the JSON's "time_scale" say it.
const char* timeScaleOf(const StrContents& contents);

// Description lines and one table row per record, under a first line naming title.
std::string formatTable(const StrContents& contents, std::string_view title);

// A header row, then one row per record: the angles both as sexagesimal text and in degrees.
std::string formatCsv(const StrContents& contents);

// One object with the description lines and the records as in formatCsv.
std::string formatJson(const StrContents& contents);

}  // namespace strtools

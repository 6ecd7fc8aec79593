// Groups the records of a position file into bodies. A planet run writes
// every body under its own object code, but all minor planets and comets
// share code 50, so the name part of the label tells bodies apart as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/strread/StrFileReader.h"

namespace strtools {

struct BodyTrack {
    std::string name;  // CP437, from the label; the object's code name when the label has none
    std::int16_t objectCode = 0;
    std::vector<std::size_t> records;  // indexes into StrContents::records, in file order
};

// Bodies in order of their first record; each keeps its records in file order.
std::vector<BodyTrack> groupIntoBodies(const StrContents& contents);

}  // namespace strtools

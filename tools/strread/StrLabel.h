// Splits a record label into the object's name and its date text. The runs
// write the name immediately followed by the date text ("Mars   1 Jan 1995",
// "Halley  4 Feb 1995"), so the date is read from the end of the label.
#pragma once

#include <string>
#include <string_view>

namespace strtools {

struct LabelParts {
    std::string name;  // the label before the date's leading blanks; the whole label when no date is found
    std::string date;  // "1 Jan 1995" without the leading blanks; empty when none
    int day = 0;       // 1 to 31, 0 when no date
    int month = 0;     // 1 to 12
    int year = 0;      // 0 to 9999
};

// Name and date of a label (CP437 bytes, no zero byte).
LabelParts splitLabel(std::string_view label);

}  // namespace strtools

// The values each number field of the set-up forms accepts. One table serves
// the field actions (typed input) and the command line (options and pasted
// MPC lines), so a value refused in one place is refused in the other.
#pragma once

#include <cstdint>
#include <string>

struct FieldRange {
    std::int16_t fieldId;
    double low;
    bool lowIncluded;
    double high;
    bool highIncluded;
    const char* symbol;  // what the range is written about: "e", "a", "year"
    const char* unit;    // "" when the value has none
};

// The range of a field, or null for a field that takes no number.
const FieldRange* fieldRangeOf(int fieldId);

// True when v lies within the range, with its strict and inclusive bounds.
bool fieldRangeHolds(const FieldRange& range, double v);

// True when the field takes v: v lies in its range and so does the value the
// field shows for it once rounded to its width (0.99999999 shows as 1.0000000
// in a 9-wide field, and a stored eccentricity of 1 is no ellipse).
bool fieldAccepts(int fieldId, double v);

// The range as a reader sees it, for messages: "0 < a < 100 AU".
std::string describeFieldRange(const FieldRange& range);

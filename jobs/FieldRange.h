// The values a number field of the set-up forms accepts, and how a message
// names them. Each setting carries its range in the setting table
// (SettingSchema), so a value refused in one place is refused in every other.
#pragma once

#include <string>

struct FieldRange {
    double low;
    bool lowIncluded;
    double high;
    bool highIncluded;
    const char* symbol;  // what the range is written about: "e", "a", "year"
    const char* unit;    // "" when the value has none
};

// True when v lies within the range, with its strict and inclusive bounds.
bool fieldRangeHolds(const FieldRange& range, double v);

// The range as a reader sees it, for messages: "0 < a < 100 AU".
std::string describeFieldRange(const FieldRange& range);

// The current date from the local time.
#pragma once

#include <optional>

struct SystemDate {
    int year;
    int month;  // 1..12
    int day;    // 1..31
};

SystemDate currentSystemDate();

// Tests pin the date with a value; an empty one goes back to the clock.
void setSystemDateOverride(std::optional<SystemDate> date);

// The current date from the local time.
#pragma once

struct SystemDate {
    int year;
    int month;  // 1..12
    int day;    // 1..31
};

SystemDate currentSystemDate();

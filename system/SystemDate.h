// The current date from the local time. Only the program's entry point reads
// it; everything below is handed the date, so nothing else depends on the
// day it runs.
#pragma once

struct SystemDate {
    int year;
    int month;  // 1..12
    int day;    // 1..31
};

SystemDate currentSystemDate();

#include "jobs/FieldRange.h"

#include <cstdio>

bool fieldRangeHolds(const FieldRange& range, double v) {
    bool aboveLow = range.lowIncluded ? v >= range.low : v > range.low;
    bool belowHigh = range.highIncluded ? v <= range.high : v < range.high;
    return aboveLow && belowHigh;
}

std::string describeFieldRange(const FieldRange& range) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %s %s %s %g%s%s", range.low, range.lowIncluded ? "<=" : "<",
                  range.symbol, range.highIncluded ? "<=" : "<", range.high, range.unit[0] ? " " : "",
                  range.unit);
    return text;
}

#include "jobs/FieldRange.h"

#include <cstdio>

#include "forms/FieldBuffers.h"

namespace {

constexpr FieldRange FIELD_RANGES[] = {
    {40, 1890, true, 2090, true, "year", ""},
    {81, 0, true, 9999, true, "year", ""},
    {83, 0, true, 32, false, "day", ""},
    {84, 0, true, 360, false, "M", "degrees"},
    {85, 0, true, 1, false, "e", ""},
    {86, 0, false, 100, false, "a", "AU"},
    {87, 0, true, 180, true, "i", "degrees"},
    {88, 0, true, 360, false, "node", "degrees"},
    {89, 0, true, 360, false, "w", "degrees"},
    {90, -9.9, true, 99.9, true, "H", ""},
    {91, 0, true, 1, true, "G", ""},
    {93, 0, true, 9999, true, "year", ""},
    {121, 0, true, 9999, true, "year", ""},
    {123, 0, true, 32, false, "day", ""},
    {124, 0, true, 5, false, "e", ""},
    {125, 0, false, 100, false, "q", "AU"},
    {126, 0, true, 180, true, "i", "degrees"},
    {127, 0, true, 360, false, "node", "degrees"},
    {128, 0, true, 360, false, "w", "degrees"},
    {129, -9.9, true, 99.9, true, "g", ""},
    {130, -9.9, true, 99.9, true, "k", ""},
    {132, 0, true, 9999, true, "year", ""},
};

}  // namespace

const FieldRange* fieldRangeOf(int fieldId) {
    for (const FieldRange& range : FIELD_RANGES) {
        if (range.fieldId == fieldId) return &range;
    }
    return nullptr;
}

bool fieldRangeHolds(const FieldRange& range, double v) {
    bool aboveLow = range.lowIncluded ? v >= range.low : v > range.low;
    bool belowHigh = range.highIncluded ? v <= range.high : v < range.high;
    return aboveLow && belowHigh;
}

bool fieldAccepts(int fieldId, double v) {
    const FieldRange* range = fieldRangeOf(fieldId);
    return range != nullptr && fieldRangeHolds(*range, v) && fieldRangeHolds(*range, shownFieldReal(fieldId, v));
}

std::string describeFieldRange(const FieldRange& range) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %s %s %s %g%s%s", range.low, range.lowIncluded ? "<=" : "<",
                  range.symbol, range.highIncluded ? "<=" : "<", range.high, range.unit[0] ? " " : "",
                  range.unit);
    return text;
}

#include "forms/NumberText.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool formatReal(double value, int width, char* destination, std::size_t capacity) {
    char text[400];
    const int lastPrecision = width < 1 ? 1 : width;
    std::size_t length = 0;
    auto format = [&](int precision) {
        const auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, precision);
        length = static_cast<std::size_t>(result.ptr - text);
        return result.ec == std::errc();
    };
    // Each decimal adds a character, and a rounding carry into a new integer
    // digit at p decimals is also one at fewer: so the length never shrinks as
    // decimals are added, and the text at one decimal tells the answer within
    // one step. The element catalogues check some ten million values with this.
    if (!format(1)) return false;
    int precision = width + 1 - static_cast<int>(length);
    if (precision > lastPrecision) precision = lastPrecision;
    if (precision > 1) {
        if (!format(precision)) return false;
        if (static_cast<int>(length) < width && precision < lastPrecision && !format(++precision)) return false;
    }
    if (length + 1 > capacity) return false;
    std::memcpy(destination, text, length);
    destination[length] = '\0';
    return true;
}

double parseReal(const char* text) {
    const char* p = text;
    while (isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');

    const char* start = p;
    const char* end = p;
    bool digits = false;
    while (isDigit(*end)) { ++end; digits = true; }
    if (*end == '.') {
        ++end;
        while (isDigit(*end)) { ++end; digits = true; }
    }
    if (!digits) return 0.0;
    if (*end == 'e' || *end == 'E') {
        const char* q = end + 1;
        if (*q == '+' || *q == '-') ++q;
        if (isDigit(*q)) {
            while (isDigit(*q)) ++q;
            end = q;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(start, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as 0, too large as infinity (outside
        // every range), as the C conversion gives.
        bool negativeExponent = false;
        bool mantissaNonZero = false;
        for (const char* e = start; e < end && *e != 'e' && *e != 'E'; ++e)
            if (*e >= '1' && *e <= '9') mantissaNonZero = true;
        for (const char* e = start; e < end; ++e)
            if ((*e == 'e' || *e == 'E') && e[1] == '-') negativeExponent = true;
        value = (mantissaNonZero && !negativeExponent) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

long parseInteger(const char* text) {
    const char* p = text;
    while (isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    long value = 0;
    while (isDigit(*p)) {
        if (value < 1000000000L) value = value * 10 + (*p - '0');
        ++p;
    }
    return negative ? -value : value;
}

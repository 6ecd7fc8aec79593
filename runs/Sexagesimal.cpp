#include "runs/Sexagesimal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "astro/Constants.h"

namespace {

constexpr char DEGREE_SIGN = '\xF8';

// Half a unit of the last place shown, in hours or degrees. These decimal
// constants (not exact fractions) decide the borderline roundings, so they are
// kept exactly as the listings have always used them.
constexpr double ROUNDING_OFFSETS[8] = {
    0.5, 0.05, 0.00833333333, 0.0008333333333, 0.00013888889, 1.388889e-05, 1.38889e-06, 1.3889e-07,
};

// A field never was longer than this: the number and its mark were printed
// into a 64-byte buffer, and what did not fit (only absurd values) was cut.
constexpr std::size_t FIELD_LIMIT = 63;

int clampLevel(int level) {
    if (level < 0) return 0;
    if (level > 7) return 7;
    return level;
}

struct Field {
    int width;
    int precision;
    bool plusSign = false;
    bool zeroPadded = false;
};

// One field: the number, then its mark when there is one, cut as before.
void append(std::string& text, double value, Field field, char mark) {
    char number[FIXED_TEXT_CAPACITY];
    std::size_t length = fixedText(number, value, field.width, field.precision, field.plusSign, field.zeroPadded);
    if (length > FIELD_LIMIT) length = FIELD_LIMIT;
    text.append(number, length);
    if (mark != '\0' && length < FIELD_LIMIT) text += mark;
}

// Minutes and seconds after the leading field. x is the fraction of the
// leading unit still carrying the offset; the last field printed with decimals
// takes the offset off again and is printed by its absolute value, so that
// the fixed-point rounding makes the last digit and a carry never shows as -0.
void appendMinutesAndSeconds(std::string& text, double x, int n, double offset, char minuteMark, char secondMark) {
    x *= 60.0;
    if (n == 3) {
        append(text, std::fabs(x - 60.0 * offset), {4, 1, false, true}, minuteMark);
        return;
    }
    if (n == 0 || n == 1) return;
    const double minutes = std::floor(x);
    append(text, minutes, {2, 0, false, true}, minuteMark);
    if (n == 2) return;
    x = (x - minutes) * 60.0;
    if (n == 4) {
        append(text, std::floor(x), {2, 0, false, true}, secondMark);
        return;
    }
    append(text, std::fabs(x - 3600.0 * offset), {n - 1, n - 4, false, true}, secondMark);
}

// The digits of |value| rounded to `precision` decimals, the point in place,
// into out (at least 24 bytes); the length, or 0 when the value is not one
// this handles: precision 0..3 and |value| below 1e15, every value of the
// listings. value = m * 2^e exactly, and m * 10^precision fits 63 bits, so
// the rounding is decided on the exact binary value, halves to even, as
// printf decides it.
std::size_t smallFixedDigits(char* out, double value, int precision) {
    constexpr std::uint64_t POWERS_OF_TEN[4] = {1, 10, 100, 1000};
    const double magnitude = std::fabs(value);
    if (precision < 0 || precision > 3 || !(magnitude < 1e15)) return 0;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biasedExponent = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa = biasedExponent == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = (biasedExponent == 0 ? 1 : biasedExponent) - 1075;
    const std::uint64_t scaled = mantissa * POWERS_OF_TEN[precision];
    std::uint64_t whole;
    if (exponent >= 0) {
        whole = scaled << exponent;   // below 1e18: |value| < 1e15
    } else if (exponent > -64) {
        const int shift = -exponent;
        whole = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    } else {
        whole = 0;   // below 2^63 * 2^-64: less than half a unit of the last place
    }
    char reversed[24];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0 || count <= precision);
    std::size_t length = 0;
    for (int i = count - 1; i >= 0; --i) {
        if (i == precision - 1) out[length++] = '.';
        out[length++] = reversed[i];
    }
    return length;
}

}  // namespace

std::size_t fixedText(char* out, double value, int width, int precision, bool plusSign, bool zeroPadded) {
    if (!std::isfinite(value)) {
        // "inf" and "nan" are padded with blanks whatever the flags: printf's
        // own words for them, which are rare enough to go through it.
        const char* const formats[2][2] = {{"%*.*f", "%0*.*f"}, {"%+*.*f", "%+0*.*f"}};
        const int length = std::snprintf(out, FIXED_TEXT_CAPACITY, formats[plusSign][zeroPadded], width, precision,
                                         value);
        return length > 0 ? static_cast<std::size_t>(length) : 0;
    }
    // The digits are printf's: correctly rounded from the exact binary value,
    // ties to even, in the "C" locale's notation; printf keeps the sign of a
    // negative value that rounds to zero, and of -0.
    char digits[FIXED_TEXT_CAPACITY];
    const bool negative = std::signbit(value);
    const char* body = digits;
    std::size_t bodyLength = smallFixedDigits(digits, value, precision);
    if (bodyLength == 0) {
        const std::to_chars_result result =
            std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed, precision);
        bodyLength = static_cast<std::size_t>(result.ptr - digits);
    }
    const std::size_t signLength = negative || plusSign ? 1 : 0;
    const std::size_t used = signLength + bodyLength;
    const std::size_t pad = static_cast<std::size_t>(width) > used ? static_cast<std::size_t>(width) - used : 0;
    char* o = out;
    if (!zeroPadded) {
        std::memset(o, ' ', pad);
        o += pad;
    }
    if (negative) {
        *o++ = '-';
    } else if (plusSign) {
        *o++ = '+';
    }
    if (zeroPadded) {
        std::memset(o, '0', pad);
        o += pad;
    }
    std::memcpy(o, body, bodyLength);
    return static_cast<std::size_t>(o + bodyLength - out);
}

void appendRightAscensionText(std::string& text, double alpha, int level) {
    const int n = clampLevel(level);
    const double offset = ROUNDING_OFFSETS[n];
    if (alpha < 0) {
        text += '-';
        alpha = -alpha;
    }
    double x = offset + alpha * HOURS_PER_RADIAN;
    if (n == 1) {
        append(text, x - offset, {4, 1}, 'h');
        return;
    }
    const double hours = std::floor(x);
    append(text, hours, {2, 0}, 'h');
    x -= hours;
    if (n == 3) {
        // Minutes with one decimal are printed a column wider than whole ones.
        append(text, std::fabs(x * 60.0 - 60.0 * offset), {4, 1}, 'm');
        return;
    }
    appendMinutesAndSeconds(text, x, n, offset, 'm', 's');
}

void appendDeclinationText(std::string& text, double delta, int level) {
    const int n = clampLevel(level);
    const double offset = ROUNDING_OFFSETS[n];
    const double sign = delta < 0 ? -1.0 : 1.0;
    double x = offset + std::fabs(delta) * DEGREES_PER_RADIAN;
    if (n == 1) {
        append(text, sign * (x - offset), {3, 1, true}, DEGREE_SIGN);
        return;
    }
    const double degrees = std::trunc(x);
    if (sign < 0 && degrees == 0) {
        text += " -0";
        text += DEGREE_SIGN;
    } else {
        append(text, sign * degrees, {3, 0, true}, DEGREE_SIGN);
    }
    appendMinutesAndSeconds(text, x - std::floor(x), n, offset, '\'', '"');
}

std::string rightAscensionText(double alpha, int level) {
    std::string text;
    appendRightAscensionText(text, alpha, level);
    return text;
}

std::string declinationText(double delta, int level) {
    std::string text;
    appendDeclinationText(text, delta, level);
    return text;
}

#include "runs/Sexagesimal.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "astro/Constants.h"

namespace {

constexpr char DEGREE_SIGN = '\xF8';

// Half a unit of the last place shown, in hours or degrees. These decimal
// constants (not exact fractions) decide the borderline roundings, so they are
// kept exactly as the listings have always used them.
constexpr double ROUNDING_OFFSETS[8] = {
    0.5, 0.05, 0.00833333333, 0.0008333333333, 0.00013888889, 1.388889e-05, 1.38889e-06, 1.3889e-07,
};

int clampLevel(int level) {
    if (level < 0) return 0;
    if (level > 7) return 7;
    return level;
}

void append(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& text, const char* format, ...) {
    char buffer[64];
    std::va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length > 0) text.append(buffer, static_cast<std::size_t>(length) < sizeof buffer ? length : sizeof buffer - 1);
}

// Minutes and seconds after the leading field. x is the fraction of the
// leading unit still carrying the offset; the last field printed with decimals
// takes the offset off again and is printed by its absolute value, so that
// printf's own rounding makes the last digit and a carry never shows as -0.
void appendMinutesAndSeconds(std::string& text, double x, int n, double offset, char minuteMark, char secondMark) {
    x *= 60.0;
    if (n == 3) {
        append(text, "%04.1f%c", std::fabs(x - 60.0 * offset), minuteMark);
        return;
    }
    if (n == 0 || n == 1) return;
    const double minutes = std::floor(x);
    append(text, "%02.0f%c", minutes, minuteMark);
    if (n == 2) return;
    x = (x - minutes) * 60.0;
    if (n == 4) {
        append(text, "%02.0f%c", std::floor(x), secondMark);
        return;
    }
    append(text, "%0*.*f%c", n - 1, n - 4, std::fabs(x - 3600.0 * offset), secondMark);
}

}  // namespace

std::string rightAscensionText(double alpha, int level) {
    const int n = clampLevel(level);
    const double offset = ROUNDING_OFFSETS[n];
    std::string text;
    if (alpha < 0) {
        text += '-';
        alpha = -alpha;
    }
    double x = offset + alpha * HOURS_PER_RADIAN;
    if (n == 1) {
        append(text, "%4.1fh", x - offset);
        return text;
    }
    const double hours = std::floor(x);
    append(text, "%2.0fh", hours);
    x -= hours;
    if (n == 3) {
        // Minutes with one decimal are printed a column wider than whole ones.
        append(text, "%4.1fm", std::fabs(x * 60.0 - 60.0 * offset));
        return text;
    }
    appendMinutesAndSeconds(text, x, n, offset, 'm', 's');
    return text;
}

std::string declinationText(double delta, int level) {
    const int n = clampLevel(level);
    const double offset = ROUNDING_OFFSETS[n];
    const double sign = delta < 0 ? -1.0 : 1.0;
    double x = offset + std::fabs(delta) * DEGREES_PER_RADIAN;
    std::string text;
    if (n == 1) {
        append(text, "%+3.1f%c", sign * (x - offset), DEGREE_SIGN);
        return text;
    }
    const double degrees = std::trunc(x);
    if (sign < 0 && degrees == 0)
        append(text, " -0%c", DEGREE_SIGN);
    else
        append(text, "%+3.0f%c", sign * degrees, DEGREE_SIGN);
    appendMinutesAndSeconds(text, x - std::floor(x), n, offset, '\'', '"');
    return text;
}

/*
 * Checks rightAscensionText and declinationText in two ways: against fixed strings for chosen
 * angles, and against a second formatter in printfTexts that builds the same fields with
 * vsnprintf. Below them, fixedText is compared directly with snprintf. Both comparisons with
 * printf start from awkwardValues and add their own special values. Angles are in radians
 * throughout, and the level, 0 to 7, sets how many fields and decimals the text has.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "runs/Sexagesimal.h"

namespace {

constexpr double PI = 3.141592653589793;

double hoursToRadians(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * PI / 12.0; }
// The sign is an argument of its own because zero degrees cannot carry one: with d = -0 and 20
// minutes the sum would be positive.
double degreesToRadians(double sign, double d, double m, double s) { return sign * (d + m / 60.0 + s / 3600.0) * PI / 180.0; }

// The degree sign of code page 437.
std::string deg(const char* before, const char* after) { return std::string(before) + "\xF8" + after; }

struct TextCase {
    const char* what;
    double angle;
    int level;
    std::string expected;
};

// Failure messages and test names show the case, not the bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what << " (level " << c.level << ")"; }

// GoogleTest takes only letters, digits and underscores here, and names must be unique within one
// instantiation. "two-digit hours" becomes two_digit_hours, so two labels that differ only in
// punctuation would clash.
std::string caseName(const testing::TestParamInfo<TextCase>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class RightAscensionText : public testing::TestWithParam<TextCase> {};
class DeclinationText : public testing::TestWithParam<TextCase> {};

TEST_P(RightAscensionText, matchesListing) {
    EXPECT_EQ(rightAscensionText(GetParam().angle, GetParam().level), GetParam().expected) << GetParam().what;
}

TEST_P(DeclinationText, matchesListing) {
    EXPECT_EQ(declinationText(GetParam().angle, GetParam().level), GetParam().expected) << GetParam().what;
}

// In hours this is 5.1176, hence 5.1h at level 1; its minutes are 7.054, hence 7.1m at level 3.
const double RA_5H07M0325 = hoursToRadians(5, 7, 3.25);
// The fraction 0.4392911 of a degree is 26.3575 minutes, and 0.3575 of a minute is 21.448 seconds,
// which gives the fields expected at each level below.
const double DEC_M23 = -23.4392911 * PI / 180.0;

// Rounding must reach the higher fields: 59.996 seconds round to 60.00 and become the next minute,
// while 59.994 stay 59.99. A full day shows as 24h, not 0h. The minus of a negative angle goes
// before the padded hours, which makes that text one character longer.
INSTANTIATE_TEST_SUITE_P(
    ListingLevel, RightAscensionText,
    testing::Values(TextCase{"zero", 0.0, 6, " 0h00m00.00s"}, TextCase{"plain", RA_5H07M0325, 6, " 5h07m03.25s"},
                    TextCase{"two-digit hours", hoursToRadians(12, 0, 0), 6, "12h00m00.00s"},
                    TextCase{"seconds carry into minutes", hoursToRadians(5, 7, 59.996), 6, " 5h08m00.00s"},
                    TextCase{"carry into hours", hoursToRadians(1, 59, 59.996), 6, " 2h00m00.00s"},
                    TextCase{"carry to 24h, no wrap", hoursToRadians(23, 59, 59.996), 6, "24h00m00.00s"},
                    TextCase{"just below the carry", hoursToRadians(1, 59, 59.994), 6, " 1h59m59.99s"},
                    TextCase{"negative gets a sign", -hoursToRadians(1, 0, 0), 6, "- 1h00m00.00s"}),
    caseName);

// The last field shown is rounded, not cut: 5h31m is 5.52 hours and gives 6h. Minutes with a
// decimal are padded with a blank at level 3, but whole minutes with a zero.
INSTANTIATE_TEST_SUITE_P(
    OtherLevels, RightAscensionText,
    testing::Values(TextCase{"level 0", RA_5H07M0325, 0, " 5h"}, TextCase{"level 1", RA_5H07M0325, 1, " 5.1h"},
                    TextCase{"level 2", RA_5H07M0325, 2, " 5h07m"}, TextCase{"level 3", RA_5H07M0325, 3, " 5h 7.1m"},
                    TextCase{"level 4", RA_5H07M0325, 4, " 5h07m03s"},
                    TextCase{"level 7", RA_5H07M0325, 7, " 5h07m03.250s"},
                    TextCase{"level 0 rounds up", hoursToRadians(5, 31, 0), 0, " 6h"},
                    TextCase{"level 2 carries minutes into hours", hoursToRadians(5, 59, 40), 2, " 6h00m"},
                    TextCase{"level 3 carries into hours", hoursToRadians(5, 59, 58), 3, " 6h 0.0m"}),
    caseName);

// The sign stands next to the first digit, after any blank, and is kept when the whole degrees are
// 0. Zero itself gets a plus.
INSTANTIATE_TEST_SUITE_P(
    ListingLevel, DeclinationText,
    testing::Values(TextCase{"minus half a degree", degreesToRadians(-1, 0.5, 0, 0), 5, deg(" -0", "30'00.0\"")},
                    TextCase{"plus half a degree", degreesToRadians(1, 0.5, 0, 0), 5, deg(" +0", "30'00.0\"")},
                    TextCase{"obliquity south", DEC_M23, 5, deg("-23", "26'21.4\"")},
                    TextCase{"obliquity north", -DEC_M23, 5, deg("+23", "26'21.4\"")},
                    TextCase{"one-digit degrees", degreesToRadians(-1, 5, 7, 8.9), 5, deg(" -5", "07'08.9\"")},
                    TextCase{"carry into degrees", degreesToRadians(1, 89, 59, 59.96), 5, deg("+90", "00'00.0\"")},
                    TextCase{"carry into minutes", degreesToRadians(-1, 10, 4, 59.97), 5, deg("-10", "05'00.0\"")},
                    TextCase{"tiny negative keeps its sign", degreesToRadians(-1, 0, 0, 0.01), 5, deg(" -0", "00'00.0\"")},
                    TextCase{"zero", 0.0, 5, deg(" +0", "00'00.0\"")}),
    caseName);

// At level 0, minus 20 minutes round to 0 degrees and still show the minus; minus 40 minutes round
// to 1.
INSTANTIATE_TEST_SUITE_P(
    OtherLevels, DeclinationText,
    testing::Values(TextCase{"level 0", DEC_M23, 0, deg("-23", "")}, TextCase{"level 1", DEC_M23, 1, deg("-23.4", "")},
                    TextCase{"level 2", DEC_M23, 2, deg("-23", "26'")},
                    TextCase{"level 3", DEC_M23, 3, deg("-23", "26.4'")},
                    TextCase{"level 4", DEC_M23, 4, deg("-23", "26'21\"")},
                    TextCase{"level 7", DEC_M23, 7, deg("-23", "26'21.448\"")},
                    TextCase{"level 0 minus zero", degreesToRadians(-1, 0, 20, 0), 0, deg(" -0", "")},
                    TextCase{"level 0 rounds into the next degree", degreesToRadians(-1, 0, 40, 0), 0, deg(" -1", "")},
                    TextCase{"level 2 carries into degrees", degreesToRadians(1, 4, 59, 40), 2, deg(" +5", "00'")}),
    caseName);

// The listing columns rely on both texts being 12 characters at the levels the
// runs use, whatever the value.
TEST(SexagesimalWidth, listingLevelsAreTwelveCharacters) {
    // Only non-negative hours are tried, as a minus sign would add a thirteenth character.
    for (double h = 0; h < 24; h += 0.37) EXPECT_EQ(rightAscensionText(h * PI / 12, 6).size(), 12u) << h;
    for (double d = -90; d <= 90; d += 0.61) EXPECT_EQ(declinationText(d * PI / 180, 5).size(), 12u) << d;
}

// --- The texts against printf ---

// Values that put a fixed-point printer to the test: exact binary halves at
// every precision the listings use (ties go to even), decimal halves that are
// not exactly halves, roundings that carry through every digit, signed
// zeros, tiny and huge magnitudes, and a spread of random ones.
std::vector<double> awkwardValues() {
    // The last two sit at the limits of a double: 4503599627370495.5 is the largest below 2^52
    // that still has a half, and 9007199254740993 is 2^53 + 1, which is stored as 2^53.
    std::vector<double> values = {0.0,    -0.0,   0.5,     1.5,     2.5,     -0.5,      -2.5,     0.25,
                                  0.75,   0.125,  0.375,   -0.125,  0.0625,  1.0625,    2.345,    -2.345,
                                  0.005,  0.015,  0.045,   1.005,   59.95,   59.9999,   59.996,   9.95,
                                  99.95,  999.95, -99.95,  0.05,    -0.05,   0.0499999, 23.99999, 89.99999,
                                  1e-300, 5e-324, -5e-324, DBL_MIN, 1e15,    1e16,      1e17,     1e20,
                                  -1e22,  1e300,  DBL_MAX, -DBL_MAX, 4503599627370495.5, 9007199254740993.0};
    for (int p = 0; p <= 3; ++p) {
        const double unit = std::pow(10.0, -p);
        for (int k = -200; k <= 200; ++k) {
            const double half = (k + 0.5) * unit;
            // Each half comes with its nearest neighbours on both sides. For 1.5 at no decimals,
            // the value just below must give 1 and the other two 2. A printer that rounds an
            // approximation of the value would confuse them.
            values.push_back(half);
            values.push_back(std::nextafter(half, 0.0));
            values.push_back(std::nextafter(half, 1e9 * (half < 0 ? -1 : 1)));
        }
    }
    // The fixed seed repeats the same values on each run with the same library, so a failure can
    // be found again.
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The exponent cycles from -3 to 5, so magnitudes reach from below 0.001 to nearly 100000.
    for (int i = 0; i < 20000; ++i) values.push_back(unit(random) * std::pow(10.0, i % 9 - 3));
    return values;
}

// The format string drives printf and the other four fields drive fixedText, so a row must say the
// same thing twice: "%+012.5f" is width 12, precision 5, plus sign and zero padding.
struct FixedFormat {
    const char* printf;
    int width;
    int precision;
    bool plusSign;
    bool zeroPadded;
};

// Every number format of the listings (the sexagesimal fields and the
// magnitude and phase columns), and a few beyond.
const FixedFormat FIXED_FORMATS[] = {
    {"%4.1f", 4, 1, false, false}, {"%4.2f", 4, 2, false, false},  {"%2.0f", 2, 0, false, false},
    {"%04.1f", 4, 1, false, true}, {"%02.0f", 2, 0, false, true},  {"%05.2f", 5, 2, false, true},
    {"%06.3f", 6, 3, false, true}, {"%+3.1f", 3, 1, true, false},  {"%+3.0f", 3, 0, true, false},
    {"%.0f", 0, 0, false, false},  {"%+012.5f", 12, 5, true, true}, {"%20.17f", 20, 17, false, false},
};

// snprintf returns the full length even when it cuts the text, so the buffer must hold the longest
// one: -DBL_MAX with 17 decimals takes 1 + 309 + 1 + 17 = 328 characters.
std::string printed(const char* format, double value) {
    char text[512];
    const int length = std::snprintf(text, sizeof text, format, value);
    return std::string(text, static_cast<std::size_t>(length));
}

TEST(FixedText, writesWhatPrintfWrites) {
    std::vector<double> values = awkwardValues();
    // For infinity and NaN printf pads with blanks even under the 0 flag, and fixedText has to
    // follow.
    values.push_back(std::numeric_limits<double>::infinity());
    values.push_back(-std::numeric_limits<double>::infinity());
    values.push_back(std::numeric_limits<double>::quiet_NaN());
    values.push_back(-std::numeric_limits<double>::quiet_NaN());
    for (const FixedFormat& format : FIXED_FORMATS) {
        int failures = 0;
        for (const double value : values) {
            char text[FIXED_TEXT_CAPACITY];
            const std::size_t length =
                fixedText(text, value, format.width, format.precision, format.plusSign, format.zeroPadded);
            const std::string expected = printed(format.printf, value);
            // The count rises only on a mismatch, and details stop after five; the check after the
            // loop still gives the total for the format.
            if (std::string(text, length) != expected && ++failures <= 5)
                ADD_FAILURE() << format.printf << " of " << printed("%.17g", value) << ": \"" << std::string(text, length)
                              << "\", printf \"" << expected << "\"";
        }
        EXPECT_EQ(failures, 0) << format.printf;
    }
}

// The texts as they were made before the printer above: each field through
// printf into 64 bytes. Both must agree for every angle, absurd ones included.
namespace printfTexts {

// Half a unit of the last field at each level, in hours or degrees: level 2 is 0.5 / 60, level 6
// is 0.005 / 3600. Added before the fields are split, it lets a rounding carry into minutes and
// hours.
constexpr double OFFSETS[8] = {
    0.5, 0.05, 0.00833333333, 0.0008333333333, 0.00013888889, 1.388889e-05, 1.38889e-06, 1.3889e-07,
};

void append(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& text, const char* format, ...) {
    char buffer[64];
    std::va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A huge angle can overflow the buffer. vsnprintf then returns the full length although only
    // 63 characters were written, so the field goes in cut, without its unit mark.
    if (length > 0) text.append(buffer, static_cast<std::size_t>(length) < sizeof buffer ? length : sizeof buffer - 1);
}

void minutesAndSeconds(std::string& text, double x, int n, double offset, char minuteMark, char secondMark) {
    x *= 60.0;
    if (n == 3) return append(text, "%04.1f%c", std::fabs(x - 60.0 * offset), minuteMark);
    if (n == 0 || n == 1) return;
    const double minutes = std::floor(x);
    append(text, "%02.0f%c", minutes, minuteMark);
    if (n == 2) return;
    x = (x - minutes) * 60.0;
    if (n == 4) return append(text, "%02.0f%c", std::floor(x), secondMark);
    // Level 6 gives width 5 and 2 decimals, as in 03.25.
    append(text, "%0*.*f%c", n - 1, n - 4, std::fabs(x - 3600.0 * offset), secondMark);
}

std::string rightAscension(double alpha, int n) {
    const double offset = OFFSETS[n];
    std::string text;
    if (alpha < 0) {
        text += '-';
        alpha = -alpha;
    }
    double x = offset + alpha * HOURS_PER_RADIAN;
    if (n == 1) {
        // The offset comes off because printf rounds by itself. Left in, 5.1176 hours would be
        // rounded twice: 5.1676 would print as 5.2 instead of 5.1.
        append(text, "%4.1fh", x - offset);
        return text;
    }
    const double hours = std::floor(x);
    append(text, "%2.0fh", hours);
    x -= hours;
    // Level 3 ends here because minutesAndSeconds would pad these minutes with a zero instead of a
    // blank.
    if (n == 3) {
        append(text, "%4.1fm", std::fabs(x * 60.0 - 60.0 * offset));
        return text;
    }
    minutesAndSeconds(text, x, n, offset, 'm', 's');
    return text;
}

std::string declination(double delta, int n) {
    const double offset = OFFSETS[n];
    // Negative zero and NaN are not below zero, so both count as positive here.
    const double sign = delta < 0 ? -1.0 : 1.0;
    double x = offset + std::fabs(delta) * DEGREES_PER_RADIAN;
    std::string text;
    if (n == 1) {
        append(text, "%+3.1f%c", sign * (x - offset), '\xF8');
        return text;
    }
    const double degrees = std::trunc(x);
    if (sign < 0 && degrees == 0)
        append(text, " -0%c", '\xF8');
    else
        append(text, "%+3.0f%c", sign * degrees, '\xF8');
    // x is not negative, so its floor equals the degrees already written. For an infinite angle
    // the difference is NaN, and the later fields print that.
    minutesAndSeconds(text, x - std::floor(x), n, offset, '\'', '"');
    return text;
}

}  // namespace printfTexts

TEST(SexagesimalText, agreesWithPrintfForEveryAngleAndLevel) {
    std::vector<double> angles = awkwardValues();
    // Angles whose last field sits on a rounding edge at each level.
    for (int level = 0; level <= 7; ++level)
        for (int k = 0; k < 2000; ++k) {
            // The hours run from 0 to about 24.7. A nudge of 1e-9 hours is 3.6 microseconds, far
            // less than the finest unit shown, 0.001 seconds.
            const double hours = k * 0.0123456789;
            for (const double nudge : {-1e-9, 0.0, 1e-9}) angles.push_back((hours + nudge) * PI / 12.0);
        }
    angles.push_back(std::numeric_limits<double>::infinity());
    angles.push_back(std::numeric_limits<double>::quiet_NaN());
    for (int level = 0; level <= 7; ++level) {
        int failures = 0;
        for (const double angle : angles) {
            // The same angle goes through both functions, and a difference in either counts as one
            // failure; the message shows both pairs to tell which it was.
            const bool same = rightAscensionText(angle, level) == printfTexts::rightAscension(angle, level) &&
                              declinationText(angle, level) == printfTexts::declination(angle, level);
            if (!same && ++failures <= 5)
                ADD_FAILURE() << "level " << level << ", angle " << printed("%.17g", angle) << ": \""
                              << rightAscensionText(angle, level) << "\" / \"" << declinationText(angle, level)
                              << "\", printf \"" << printfTexts::rightAscension(angle, level) << "\" / \""
                              << printfTexts::declination(angle, level) << "\"";
        }
        EXPECT_EQ(failures, 0) << "level " << level;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "runs/Sexagesimal.h"

namespace {

constexpr double PI = 3.141592653589793;

double hoursToRadians(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * PI / 12.0; }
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

const double RA_5H07M0325 = hoursToRadians(5, 7, 3.25);
const double DEC_M23 = -23.4392911 * PI / 180.0;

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
    for (double h = 0; h < 24; h += 0.37) EXPECT_EQ(rightAscensionText(h * PI / 12, 6).size(), 12u) << h;
    for (double d = -90; d <= 90; d += 0.61) EXPECT_EQ(declinationText(d * PI / 180, 5).size(), 12u) << d;
}

}  // namespace

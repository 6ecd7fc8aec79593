/*
 * Checks the text buffers behind the form fields, and the conversions between numbers and text.
 * The buffer tests share one global set of buffers, which the fixture allocates before a test and
 * releases after it, so a text set in one test does not reach the next. They write through the
 * setters by field id and read back by table index, with fieldIndexOf between the two. The
 * formatting and parsing tests need no buffers and call their functions directly, partly on fixed
 * cases and partly against a slower search written out here.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "forms/FieldBuffers.h"
#include "forms/FormTables.h"
#include "forms/NumberText.h"

namespace {

// Pairs a field id with the exact text its buffer must hold after allocation, padding blanks
// included, since the comparison is on the whole string.
struct InitialText {
    int id;
    const char* text;
};

// What every field with a value shows before the job settings fill in the
// date: the text of the label under it.
constexpr InitialText INITIAL_TEXTS[] = {
    {40, "    "},
    {41, " 1st, 11th and 21st "}, {42, "1st, 8th, 15th, 23rd"}, {43, " 1st, 11th and 21st "},
    {44, " 1st, 11th and 21st "}, {45, " 1st, 11th and 21st "}, {46, "    1st and 15th    "},
    {47, "    1st and 15th    "}, {48, "    1st and 15th    "}, {49, "    1st and 15th    "},
    {50, "1st,4th,7th,10th...."}, {51, "                    "},
    {80, "Minor Planet       "}, {81, "    "}, {82, "   "}, {83, "        "}, {84, "0.0000000"},
    {85, "0.0000000"}, {86, "2.5000000"}, {87, "0.0000000"}, {88, "0.0000000"}, {89, "0.0000000"},
    {90, "5.00"}, {91, "0.20"}, {92, "   "}, {93, "    "}, {94, "Asteroid.str        "},
    {120, "Comet              "}, {121, "    "}, {122, "   "}, {123, "        "}, {124, "0.0000000"},
    {125, "1.5000000"}, {126, "0.0000000"}, {127, "0.0000000"}, {128, "0.0000000"}, {129, "10.0"},
    {130, "10.0"}, {131, "   "}, {132, "    "}, {133, "Comet.str           "},
};

class FieldBuffersTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on to read
    // buffers that were not allocated.
    void SetUp() override { ASSERT_TRUE(allocFieldBuffers()); }
    void TearDown() override { releaseFieldBuffers(); }
};

TEST_F(FieldBuffersTest, EveryValueFieldStartsWithTheLabelTextUnderIt) {
    // Counting the buffers over the whole field table catches a field that has a buffer but no row
    // in INITIAL_TEXTS; the loop below only looks at the ids listed there.
    int withBuffer = 0;
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (fieldBuffer(i) != nullptr) ++withBuffer;
    EXPECT_EQ(withBuffer, static_cast<int>(std::size(INITIAL_TEXTS)));
    for (const InitialText& expected : INITIAL_TEXTS) {
        const char* buffer = fieldBuffer(fieldIndexOf(expected.id));
        // Must stop the test on null, because the string comparison that follows needs a buffer to
        // read.
        ASSERT_NE(buffer, nullptr) << expected.id;
        EXPECT_STREQ(buffer, expected.text) << "field " << expected.id;
    }
}

TEST_F(FieldBuffersTest, LabelsShowBlanksWhereFieldsLieAndAllocationStartsAfresh) {
    // The 19 blanks between the brackets are the place of field 80: its default text has moved to
    // the buffer and the label keeps only the frame.
    EXPECT_STREQ(labelText(22), "Minor planet name   [                   ]");
    EXPECT_STREQ(labelText(7), "For the year [    ]");
    // The blank after \xEA also ends the escape; a hexadecimal digit in that place would be read
    // as part of it.
    EXPECT_STREQ(labelText(29), "Longitude of the ascending node \xEA  [         ]");
    // Captions of fields without a value stay as they are.
    EXPECT_STREQ(labelText(2), "Sun, moon and planets");

    // The second allocation runs without a release in between. It must bring back the default
    // text, not "Ceres", and not the blanks that the label shows by now.
    setFieldText(80, "Ceres");
    ASSERT_TRUE(allocFieldBuffers());
    EXPECT_STREQ(fieldBuffer(fieldIndexOf(80)), "Minor Planet       ");
    EXPECT_STREQ(labelText(22), "Minor planet name   [                   ]");
}

TEST_F(FieldBuffersTest, LookupsAndSettersIgnoreFieldsWithoutValue) {
    // An unknown id gives index -1 and form 0, so the index has to be checked before it is used on
    // FIELDS.
    EXPECT_EQ(fieldIndexOf(999), -1);
    EXPECT_EQ(formOfField(999), 0);
    EXPECT_EQ(formOfField(135), CometSetup);
    EXPECT_EQ(FIELDS[fieldIndexOf(160)].form, Information);

    setFieldText(52, "changed");
    setFieldText(999, "changed");
    EXPECT_EQ(fieldBuffer(fieldIndexOf(52)), nullptr);
    // With no buffer to show the number in, nothing is rounded: the argument comes back with all
    // its decimals, for field 52 as for the unknown id 999.
    EXPECT_DOUBLE_EQ(setFieldReal(52, 1.23456789), 1.23456789);
    EXPECT_DOUBLE_EQ(setFieldReal(999, 7.5), 7.5);
}

TEST_F(FieldBuffersTest, TextIsCutToTheFieldWidthAndIntegersCarryTheirSign) {
    // Field 40 is four characters wide, so the first four of "123456" stay and the rest is
    // dropped.
    setFieldText(40, "123456");
    EXPECT_STREQ(fieldBuffer(fieldIndexOf(40)), "1234");
    // A text shorter than the field is stored without padding: "-12" ends after three characters,
    // although the initial text of field 81 is four blanks.
    setFieldInt(81, -12);
    EXPECT_STREQ(fieldBuffer(fieldIndexOf(81)), "-12");
    setFieldText(51, "plan.str");
    EXPECT_STREQ(fieldBuffer(fieldIndexOf(51)), "plan.str");
}

// One call of setFieldReal: the value given, the text the buffer must then hold, and the number
// that must be returned, which is the shown text read back.
struct RealCase {
    int id;
    double value;
    const char* shown;
    double stored;
};

// GoogleTest prints a parameter through this operator in its messages; without it a struct appears
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const RealCase& c) {
    return out << "field " << c.id << " value " << c.value << " -> " << c.shown;
}

// The parameter comes in through WithParamInterface because FieldBuffersTest already derives from
// Test; TestWithParam would add a second Test base.
class SetFieldRealTest : public FieldBuffersTest, public ::testing::WithParamInterface<RealCase> {};

TEST_P(SetFieldRealTest, StoredValueIsTheShownText) {
    const RealCase& c = GetParam();
    // Compared exactly, since the returned number has to be the double nearest to the shown text.
    // For field 91, 0.125 lies halfway between two decimals, is shown as "0.12" and so comes back
    // as 0.12.
    EXPECT_EQ(setFieldReal(c.id, c.value), c.stored);
    EXPECT_STREQ(fieldBuffer(fieldIndexOf(c.id)), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetFieldRealTest,
                         ::testing::Values(RealCase{91, 0.2, "0.20", 0.2}, RealCase{91, 0.125, "0.12", 0.12},
                                           RealCase{84, 0.123456789, "0.1234568", 0.1234568},
                                           RealCase{83, 15.0, "15.00000", 15.0},
                                           RealCase{88, 359.99999, "359.99999", 359.99999},
                                           RealCase{90, -9.9, "-9.9", -9.9},
                                           RealCase{129, 99.94, "99.9", 99.9}));

struct FormatCase {
    double value;
    int width;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
    return out << c.value << " width " << c.width << " -> " << c.text;
}

class FormatRealTest : public ::testing::TestWithParam<FormatCase> {};

// Width is a minimum to fill, not a limit: 123456.0 at width 4 still gets its one decimal and
// takes eight characters. The sign counts too, so -1.0 at width 4 is "-1.0" while 5.0 is "5.00".
TEST_P(FormatRealTest, FewestDecimalsThatFillTheWidth) {
    const FormatCase& c = GetParam();
    char text[64];
    ASSERT_TRUE(formatReal(c.value, c.width, text, sizeof text));
    EXPECT_STREQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatRealTest,
                         ::testing::Values(FormatCase{2.5, 9, "2.5000000"}, FormatCase{5.0, 4, "5.00"},
                                           FormatCase{0.2, 4, "0.20"}, FormatCase{10.0, 4, "10.0"},
                                           FormatCase{15.0, 8, "15.00000"}, FormatCase{359.5, 9, "359.50000"},
                                           FormatCase{123456.0, 4, "123456.0"}, FormatCase{0.05, 3, "0.1"},
                                           FormatCase{-1.0, 4, "-1.0"}));

// formatReal finds its precision from the text at one decimal; trying every
// precision from one upwards, as the rule reads, must give the same text,
// rounding carries (9.96 at one decimal is 10.0) and signs included.
TEST(FormatReal, SameTextAsTryingEveryPrecisionInTurn) {
    // Adds one decimal at a time and stops at the first text that fills the width. For 9.96 at
    // width 4, one decimal gives "10.0", already four characters, so "9.96" is never reached.
    auto everyPrecision = [](double value, int width) {
        char text[400];
        for (int precision = 1;; ++precision) {
            auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
            std::string shown(text, result.ptr);
            if (static_cast<int>(shown.size()) >= width || precision >= (width < 1 ? 1 : width)) return shown;
        }
    };
    std::vector<double> values{0.0, -0.0, 0.04, -0.04, 0.05, 0.95, 9.94, 9.95, 9.96, 9.9996, 99.95, 99.995,
                               359.999995, 359.9999949, -9.96, -99.999, 0.123456789, 2.7660512, 1e-12, 123456.0,
                               999999.96, 1e15, 0.0794013};
    // Adds 1999 values with many binary digits, from about 1500 down to below 1e-10, so that
    // rounding is tried far from the hand-picked carries above.
    for (int k = 1; k < 2000; ++k) values.push_back(std::ldexp(1.0, -(k % 40)) * (k * 0.7853981633974483));
    for (double value : values) {
        // Widths 0 to 2 are too small for any number with a decimal; one decimal must still
        // appear.
        for (int width = 0; width <= 12; ++width) {
            char text[64];
            ASSERT_TRUE(formatReal(value, width, text, sizeof text)) << value << " width " << width;
            EXPECT_EQ(text, everyPrecision(value, width)) << value << " width " << width;
        }
    }
}

TEST(FormatReal, LeavesTheDestinationAloneWhenItCannotFormat) {
    char text[6] = "keep";
    // "123456.0" needs eight characters and cannot go into six bytes, so the call reports false
    // and must not leave a partial text behind.
    EXPECT_FALSE(formatReal(123456.0, 4, text, sizeof text));
    EXPECT_STREQ(text, "keep");
}

struct ParseCase {
    const char* text;
    double real;
    long integer;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c) { return out << "\"" << c.text << "\""; }

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

// The same text goes through both parsers, which stop at different places: "1e2x" is 100 as a real
// but 1 as an integer, and ".5" is 0.5 but 0. Leading blanks and a plus sign are accepted; text
// without a leading number gives 0, and so do "inf" and "nan".
TEST_P(ParseNumberTest, LeadingNumberOnly) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(parseReal(c.text), c.real) << c.text;
    EXPECT_EQ(parseInteger(c.text), c.integer) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseNumberTest,
                         ::testing::Values(ParseCase{"  12.5abc", 12.5, 12}, ParseCase{"-3", -3.0, -3},
                                           ParseCase{"+7", 7.0, 7}, ParseCase{"abc", 0.0, 0}, ParseCase{"", 0.0, 0},
                                           ParseCase{".5", 0.5, 0}, ParseCase{"1e2x", 100.0, 1},
                                           ParseCase{"2e", 2.0, 2}, ParseCase{"0x10", 0.0, 0},
                                           ParseCase{"inf", 0.0, 0}, ParseCase{"nan", 0.0, 0},
                                           ParseCase{"1998", 1998.0, 1998}, ParseCase{"- 5", 0.0, 0}));

}  // namespace

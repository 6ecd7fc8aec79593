/*
 * Drives fieldAction with a field id, the text typed and a key code, then checks three results:
 * the key handed back, the value kept in the global job structs and the text in the field's
 * buffer. The fixture prepares the screen, buffers and job settings before each test, so cases
 * start from 5 March 2024 and don't depend on one another. Value tables feed the numeric, year and
 * file name tests. The last suite calls normaliseFileName on a local array and needs none of that
 * shared state.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>

#include "forms/FieldBuffers.h"
#include "forms/FormDrawing.h"
#include "forms/FormTables.h"
#include "support/ScreenSupport.h"
#include "jobs/FieldActions.h"
#include "jobs/FileNames.h"
#include "jobs/JobSettings.h"

namespace {

// Buffers are addressed by table index, not by field id, hence the lookup. The result is a
// std::string copy, so text taken before an action can still be compared after the buffer has
// changed.
std::string shown(int id) { return fieldBuffer(fieldIndexOf(id)); }

// The order in SetUp matters: resetJobSettings also writes the default texts into the field
// buffers, so they must be allocated by then. If the allocation fails, the ASSERT ends SetUp and
// the test body is skipped, but TearDown still runs.
class FieldActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessScreen();
        ASSERT_TRUE(allocFieldBuffers());
        // Expected values below lean on this date: rejected years must stay 2024, and the default
        // planet file is plan2024.str.
        resetJobSettings(2024, 3, 5);
        setForeground(15);
        setBackground(1);
    }
    void TearDown() override { releaseFieldBuffers(); }
};

// Where each real field's value is kept, written out independently of the
// action table.
double storedValue(int id) {
    // Inclination, node and perihelion argument have two ids each, one on either form, leading to
    // one shared member. An id without a case is reported as a failure, but the calling test
    // carries on with 0.
    switch (id) {
        case 83: return minorPlanetJob.epoch.day;
        case 84: return minorPlanetJob.meanAnomaly;
        case 85: return minorPlanetJob.eccentricity;
        case 86: return minorPlanetJob.semiMajorAxis;
        case 87: case 126: return minorBodyShared.inclination;
        case 88: case 127: return minorBodyShared.node;
        case 89: case 128: return minorBodyShared.perihelionArg;
        case 90: return minorPlanetJob.magnitudeH;
        case 91: return minorPlanetJob.magnitudeG;
        case 123: return cometJob.perihelionDate.day;
        case 124: return cometJob.eccentricity;
        case 125: return cometJob.perihelionDistance;
        case 129: return cometJob.magnitudeG;
        case 130: return cometJob.magnitudeK;
        default: ADD_FAILURE() << "no stored value for " << id; return 0;
    }
}

// These four settings are held as float. Reading -9.9f back as a double does not give the double
// -9.9, so an expected value has to be narrowed to float before an exact comparison.
bool isFloatSetting(int id) { return id == 90 || id == 91 || id == 129 || id == 130; }

// For an accepted value, shownAfter serves twice: as the expected field text and, parsed, as the
// expected stored number.
struct RealCase {
    int id;
    const char* typed;
    const char* shownAfter;  // null: rejected, the field keeps its text
};

// Lets a failing case print readably. The null of a rejected case must be replaced here, because
// streaming a null char pointer is undefined.
std::ostream& operator<<(std::ostream& out, const RealCase& c) {
    return out << "field " << c.id << " typed \"" << c.typed << "\" -> " << (c.shownAfter ? c.shownAfter : "rejected");
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one FieldActionsTest already has.
class RealFieldTest : public FieldActionsTest, public ::testing::WithParamInterface<RealCase> {};

TEST_P(RealFieldTest, AcceptsOnlyItsRangeAndStoresWhatIsShown) {
    const RealCase& c = GetParam();
    const std::string before = shown(c.id);
    const double storedBefore = storedValue(c.id);
    // The key comes back unchanged for accepted and rejected text alike, so the return value
    // doesn't tell whether the value was taken.
    EXPECT_EQ(fieldAction(c.id, c.typed, 13), 13);
    if (c.shownAfter == nullptr) {
        // A rejection must leave both sides alone: neither the text nor the stored number may
        // move.
        EXPECT_EQ(shown(c.id), before);
        EXPECT_EQ(storedValue(c.id), storedBefore);
        return;
    }
    EXPECT_EQ(shown(c.id), c.shownAfter);
    // The expected number comes from the text shown, not the text typed. Typing 0.123456789 into
    // field 84 shows 0.1234568, and exactly that must be stored, without the lost digits.
    const double expected = std::stod(c.shownAfter);
    if (isFloatSetting(c.id)) EXPECT_EQ(storedValue(c.id), static_cast<float>(expected));
    else EXPECT_EQ(storedValue(c.id), expected);
}

// The typed value is checked as well as the rounded one: -9.91 would round to the allowed -9.9 in
// field 90, yet it is rejected. Rounding onto a bound matters only if the bound is excluded:
// 0.99999999 becomes 1 and fails in field 85, while 0.999 becomes 1.00 and passes in field 91.
// Text after the number is ignored, as in "12.25 deg", and exponents are read, so 1e2 is 100.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RealFieldTest,
    ::testing::Values(
        RealCase{84, "abc", "0.0000000"},   // no number reads as 0, which is in range
        RealCase{86, "abc", nullptr},       // ... but not above 0
        RealCase{84, "359.9999", "359.99990"}, RealCase{84, "360", nullptr},
        RealCase{84, "0.123456789", "0.1234568"},
        RealCase{85, "0", "0.0000000"}, RealCase{85, "0.99", "0.9900000"}, RealCase{85, "1", nullptr},
        RealCase{86, "0", nullptr}, RealCase{86, "99.99", "99.990000"}, RealCase{86, "100", nullptr},
        RealCase{87, "180", "180.00000"}, RealCase{87, "180.1", nullptr}, RealCase{87, "-0.001", nullptr},
        RealCase{88, "360", nullptr}, RealCase{88, "359.99999", "359.99999"}, RealCase{88, "0", "0.0000000"},
        RealCase{89, "-0.1", nullptr}, RealCase{89, "12.25 deg", "12.250000"},
        RealCase{90, "-9.9", "-9.9"}, RealCase{90, "99.9", "99.9"}, RealCase{90, "99.95", nullptr},
        RealCase{90, "-9.91", nullptr},
        RealCase{91, "0", "0.00"}, RealCase{91, "1", "1.00"}, RealCase{91, "1.01", nullptr},
        RealCase{91, "0.125", "0.12"},
        RealCase{83, "31.5", "31.50000"}, RealCase{83, "0", "0.000000"}, RealCase{83, "32", nullptr},
        RealCase{123, "31.99", "31.99000"}, RealCase{123, "-1", nullptr},
        RealCase{124, "1", "1.0000000"}, RealCase{124, "4.99", "4.9900000"}, RealCase{124, "5", nullptr},
        RealCase{125, "0", nullptr}, RealCase{125, "0.5", "0.5000000"}, RealCase{125, "100", nullptr},
        RealCase{126, "90", "90.000000"}, RealCase{127, "360", nullptr}, RealCase{128, "1e2", "100.00000"},
        RealCase{129, "-10", nullptr}, RealCase{129, "-9.9", "-9.9"}, RealCase{130, "99.9", "99.9"},
        RealCase{130, "100", nullptr},
        // In range as typed, but the field's rounding would show and store a bound it excludes.
        RealCase{86, "99.999999", nullptr}, RealCase{84, "359.999999", nullptr},
        RealCase{85, "0.99999999", nullptr}, RealCase{124, "4.99999999", nullptr},
        RealCase{85, "0.9999999", "0.9999999"}, RealCase{85, ".99999999", nullptr},
        RealCase{83, "31.999999", nullptr}, RealCase{91, "0.999", "1.00"}));

// Two ids showing one shared setting. The table lists each pair in both directions, since either
// form may be the one typed into.
struct MirrorCase {
    int typedIn;
    int otherField;
};

std::ostream& operator<<(std::ostream& out, const MirrorCase& c) {
    return out << c.typedIn << " shown in " << c.otherField;
}

class SharedSettingTest : public FieldActionsTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(SharedSettingTest, BothFormsShowTheValue) {
    const MirrorCase& c = GetParam();
    fieldAction(c.typedIn, "123.456789", 13);
    // Nine characters leave five decimals after three whole digits, so 123.456789 becomes
    // 123.45679. The other form's buffer must be rewritten by the same call, without being drawn
    // or visited.
    EXPECT_EQ(shown(c.typedIn), "123.45679");
    EXPECT_EQ(shown(c.otherField), "123.45679");
    EXPECT_EQ(storedValue(c.typedIn), 123.45679);
}

INSTANTIATE_TEST_SUITE_P(Fields, SharedSettingTest,
                         ::testing::Values(MirrorCase{87, 126}, MirrorCase{126, 87}, MirrorCase{88, 127},
                                           MirrorCase{127, 88}, MirrorCase{89, 128}, MirrorCase{128, 89}));

// The -1 marker can't be mistaken for a result, because accepted years start at 0.
struct YearCase {
    int id;
    const char* typed;
    int expected;  // -1: rejected
};

std::ostream& operator<<(std::ostream& out, const YearCase& c) {
    return out << "field " << c.id << " typed \"" << c.typed << "\" -> " << c.expected;
}

class YearFieldTest : public FieldActionsTest, public ::testing::WithParamInterface<YearCase> {};

// The default branch stands for the start year, reached through 93 and 132. Another year id added
// to the table needs a case of its own, or it would be checked against the start year.
int storedYear(int id) {
    switch (id) {
        case 81: return minorPlanetJob.epoch.year;
        case 121: return cometJob.perihelionDate.year;
        default: return minorBodyShared.startYear;
    }
}

TEST_P(YearFieldTest, AcceptsZeroTo9999) {
    const YearCase& c = GetParam();
    const std::string before = shown(c.id);
    // A key other than 13 shows that the code is passed through rather than fixed.
    EXPECT_EQ(fieldAction(c.id, c.typed, 80), 80);
    if (c.expected < 0) {
        EXPECT_EQ(shown(c.id), before);
        EXPECT_EQ(storedYear(c.id), 2024);
        return;
    }
    EXPECT_EQ(storedYear(c.id), c.expected);
    EXPECT_EQ(shown(c.id), std::to_string(c.expected));
    // Fields 93 and 132 share one start year, so typing in either changes both texts. Typing an
    // epoch or perihelion year must leave it at 2024.
    if (c.id == 93 || c.id == 132) {
        EXPECT_EQ(shown(93), std::to_string(c.expected));
        EXPECT_EQ(shown(132), std::to_string(c.expected));
    } else {
        EXPECT_EQ(shown(93), "2024");  // the start year is not the epoch's
    }
}

// Text is read as far as it forms a number: " 12x" gives 12, and "abc" gives 0, which is a valid
// year here.
INSTANTIATE_TEST_SUITE_P(Years, YearFieldTest,
                         ::testing::Values(YearCase{81, "0", 0}, YearCase{81, "9999", 9999}, YearCase{81, "-1", -1},
                                           YearCase{81, "10000", -1}, YearCase{121, "1986", 1986},
                                           YearCase{121, " 12x", 12}, YearCase{93, "2025", 2025},
                                           YearCase{132, "1999", 1999}, YearCase{132, "abc", 0},
                                           YearCase{93, "-5", -1}));

// The year column holds what the job must contain afterwards, so a rejected entry lists the old
// 2024 there.
struct PlanetYearCase {
    const char* fileBefore;
    const char* typed;
    int year;
    const char* fileAfter;
};

std::ostream& operator<<(std::ostream& out, const PlanetYearCase& c) {
    return out << c.fileBefore << " typed \"" << c.typed << "\" -> " << c.fileAfter;
}

class PlanetYearTest : public FieldActionsTest, public ::testing::WithParamInterface<PlanetYearCase> {};

TEST_P(PlanetYearTest, RenamesOnlyTheDefaultFileName) {
    const PlanetYearCase& c = GetParam();
    // The name is put straight into the job, bypassing fieldAction, so the field text has to be
    // set separately to keep the two in step.
    std::strcpy(planetJob.fileName, c.fileBefore);
    setFieldText(51, c.fileBefore);
    EXPECT_EQ(fieldAction(40, c.typed, 13), 13);
    EXPECT_EQ(planetJob.year, c.year);
    EXPECT_EQ(shown(40), std::to_string(c.year));
    EXPECT_STREQ(planetJob.fileName, c.fileAfter);
    EXPECT_EQ(shown(51), c.fileAfter);
}

// The accepted years run from 1890 to 2090 inclusive. In the renamed cases the old year stands
// right after the first four characters, whatever these are: abcd2024.str becomes abcd2001.str.
// The extension is optional, but plan202 has one digit too few and stays.
INSTANTIATE_TEST_SUITE_P(
    Years, PlanetYearTest,
    ::testing::Values(PlanetYearCase{"plan2024.str", "2000", 2000, "plan2000.str"},
                      PlanetYearCase{"plan2024.str", "2091", 2024, "plan2024.str"},
                      PlanetYearCase{"plan2024.str", "1889", 2024, "plan2024.str"},
                      PlanetYearCase{"plan2024.str", "1890", 1890, "plan1890.str"},
                      PlanetYearCase{"plan2024.str", "2090", 2090, "plan2090.str"},
                      PlanetYearCase{"myplanet.str", "2000", 2000, "myplanet.str"},
                      PlanetYearCase{"plan2024", "1999", 1999, "plan1999"},
                      PlanetYearCase{"plan202", "1999", 1999, "plan202"},
                      PlanetYearCase{"abcd2024.str", "2001", 2001, "abcd2001.str"}));

// TEST_F may use this parameterised fixture as long as the body doesn't call GetParam, which has
// no value here.
TEST_F(PlanetYearTest, RenamedFileIsShownAtOnce) {
    drawForm(PlanetSetup);
    fieldAction(40, "2000", 13);
    // Reads twenty cells where the name has twelve characters, so the eight blanks after it are
    // checked too.
    EXPECT_EQ(cellText(42, 13, 20), "plan2000.str        ");
}

// Toggles take no text, hence the null. Six presses from value 3 go through 4, 0, 1, 2, 3 and back
// to 4, which covers the wrap and one full round of the five schedules.
TEST_F(FieldActionsTest, TogglesStepThroughTheirListsAndWrapAround) {
    // Mercury starts at FourTimesMonthly.
    const int expected[] = {4, 0, 1, 2, 3, 4};
    for (int step : expected) {
        EXPECT_EQ(fieldAction(42, nullptr, 32), 32);
        EXPECT_EQ(static_cast<int>(planetJob.schedules[1]), step);
        EXPECT_EQ(shown(42), scheduleNames[step]);
    }
    EXPECT_EQ(static_cast<int>(planetJob.schedules[0]), 2);  // the Sun's untouched

    // Starting again in December puts the month toggles one press away from their wrap, 12 to 1.
    resetJobSettings(2024, 12, 5);
    fieldAction(82, nullptr, 32);
    EXPECT_EQ(minorPlanetJob.epoch.month, 1);
    EXPECT_EQ(shown(82), "Jan");
    // The epoch and perihelion months are separate settings, so the comet form still shows
    // December.
    EXPECT_EQ(shown(122), "Dec");
    fieldAction(122, nullptr, 32);
    fieldAction(122, nullptr, 32);
    EXPECT_EQ(cometJob.perihelionDate.month, 2);
    EXPECT_EQ(shown(122), "Feb");
    // The start month is shared: one press on 131 must also change the text of 92.
    fieldAction(131, nullptr, 32);
    EXPECT_EQ(minorBodyShared.startMonth, 1);
    EXPECT_EQ(shown(92), "Jan");
    EXPECT_EQ(shown(131), "Jan");
}

TEST_F(FieldActionsTest, ButtonsCloseTheirFormsAndUnknownIdsDoNothing) {
    // Buttons answer 27 in place of the key passed in, which is how the caller learns that the
    // form should close. Ids 0 to 3 and unknown ids hand the key back.
    for (int id : {4, 53, 96, 135, 160}) EXPECT_EQ(fieldAction(id, nullptr, 13), 27) << id;
    for (int id : {0, 1, 2, 3}) EXPECT_EQ(fieldAction(id, nullptr, 13), 13) << id;
    EXPECT_EQ(fieldAction(999, "x", 42), 42);
    EXPECT_EQ(fieldAction(-1, nullptr, 9), 9);
}

TEST_F(FieldActionsTest, NamesAreStoredAsTyped) {
    // A single blank is a legitimate name: it is neither trimmed nor replaced by the default.
    fieldAction(80, " ", 13);
    EXPECT_STREQ(minorPlanetJob.name, " ");
    EXPECT_EQ(shown(80), " ");
    fieldAction(120, "Hale-Bopp", 13);
    EXPECT_STREQ(cometJob.name, "Hale-Bopp");
    EXPECT_EQ(shown(120), "Hale-Bopp");
    EXPECT_STREQ(minorPlanetJob.name, " ");
}

TEST_F(FieldActionsTest, FileNameFieldsShowTheRebuiltName) {
    // The field must show the name as stored after cutting to eight and three characters, not the
    // text typed. With no base name, as in ".str", Comet.str remains.
    fieldAction(94, "asteroids.text", 13);
    EXPECT_STREQ(minorPlanetJob.fileName, "asteroid.tex");
    EXPECT_EQ(shown(94), "asteroid.tex");
    fieldAction(133, ".str", 13);
    EXPECT_STREQ(cometJob.fileName, "Comet.str");
    EXPECT_EQ(shown(133), "Comet.str");
    fieldAction(51, "out\\p.str", 13);
    EXPECT_STREQ(planetJob.fileName, "out\\p.str");
}

// countingRun takes no argument that could carry a counter, so the count lives outside the test
// and is set to zero at its start.
int runCount = 0;
void countingRun() { ++runCount; }

TEST_F(FieldActionsTest, ExecuteFieldsRunWhatWasSuppliedAndDrawTheFormAgain) {
    runCount = 0;
    // Only execute fields accept a run: a button such as 53 and an unknown id are both refused.
    EXPECT_FALSE(setRunAction(53, countingRun));
    EXPECT_FALSE(setRunAction(999, countingRun));

    // No run supplied: nothing happens, not even a drawing.
    const ScreenRows blank = captureScreen();
    // The key still comes back when no run is set; comparing whole screens proves that nothing was
    // drawn.
    EXPECT_EQ(fieldAction(95, nullptr, 13), 13);
    EXPECT_EQ(captureScreen(), blank);

    ASSERT_TRUE(setRunAction(95, countingRun));
    EXPECT_EQ(fieldAction(95, nullptr, 13), 13);
    EXPECT_EQ(runCount, 1);
    EXPECT_EQ(cellText(21, 3, 17), "Minor planet name");  // the minor planet form, drawn again
    // The run belongs to field 95 alone. The other two execute fields have none, so the count
    // stays at 1.
    EXPECT_EQ(fieldAction(52, nullptr, 13), 13);
    EXPECT_EQ(fieldAction(134, nullptr, 13), 13);
    EXPECT_EQ(runCount, 1);

    // Passing null removes the run again, which also keeps countingRun from being left in place
    // for later tests.
    ASSERT_TRUE(setRunAction(95, nullptr));
    fieldAction(95, nullptr, 13);
    EXPECT_EQ(runCount, 1);
}

struct FileNameCase {
    const char* typed;
    const char* result;  // from the name "Comet.str"
};

std::ostream& operator<<(std::ostream& out, const FileNameCase& c) {
    return out << "\"" << c.typed << "\" -> " << c.result;
}

// Derives from TestWithParam directly: the function works on the array it is given, so no screen
// or field buffers are needed.
class NormaliseFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(NormaliseFileNameTest, SplitsAndRebuildsLikeADosPath) {
    const FileNameCase& c = GetParam();
    // The array is input and output at once: it holds the current name, kept when the typed text
    // yields no usable one, and receives the rebuilt name.
    char fileName[FILE_NAME_CAPACITY] = "Comet.str";
    normaliseFileName(fileName, c.typed);
    EXPECT_STREQ(fileName, c.result) << "typed \"" << c.typed << "\"";
}

// Directories and a drive are kept, the base is cut to eight characters and each part after a dot
// to three, so name.with.dots becomes name.wit.dot. Leading blanks go, and letter case stays.
// Input without a base name, such as "dir\\", ".." or "C:", leaves Comet.str.
INSTANTIATE_TEST_SUITE_P(
    Names, NormaliseFileNameTest,
    ::testing::Values(FileNameCase{"asteroids.text", "asteroid.tex"}, FileNameCase{"C:\\DATA\\COMET.STR", "C:\\DATA\\COMET.STR"},
                      FileNameCase{".str", "Comet.str"}, FileNameCase{"myfile", "myfile"}, FileNameCase{"", "Comet.str"},
                      FileNameCase{" ", "Comet.str"}, FileNameCase{"  out.str", "out.str"},
                      FileNameCase{"dir/sub/x.s", "dir/sub/x.s"}, FileNameCase{"dir\\", "Comet.str"},
                      FileNameCase{"..", "Comet.str"}, FileNameCase{"a/..", "Comet.str"}, FileNameCase{".", "Comet.str"},
                      FileNameCase{"C:name.st", "C:name.st"}, FileNameCase{"x.longer", "x.lon"},
                      FileNameCase{"name.with.dots", "name.wit.dot"}, FileNameCase{"MixedCase.Str", "MixedCas.Str"},
                      FileNameCase{"1:x.str", "1:x.str"}, FileNameCase{"C:", "Comet.str"}));

}  // namespace

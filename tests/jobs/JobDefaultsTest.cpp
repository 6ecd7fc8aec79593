/*
 * Checks what resetJobSettings puts into the job structs and, at the same time, into the field
 * buffers, since the two must agree before a user types anything. One suite varies the date handed
 * in; a single test covers the defaults that don't depend on it and proves that a second reset
 * undoes changes. The last test checks the schedule and month tables from which the toggles take
 * their texts. Buffers have to be allocated before the reset in each test that reads them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "forms/FieldBuffers.h"
#include "support/ScreenSupport.h"
#include "jobs/JobSettings.h"

namespace {

std::string shown(int id) { return fieldBuffer(fieldIndexOf(id)); }

// yearText is the year expected after the reset, which differs from year when that lies outside
// the accepted range.
struct DateCase {
    int year, month, day;
    const char* yearText;
    const char* fileName;
    const char* monthText;
    const char* dayText;
};

std::ostream& operator<<(std::ostream& out, const DateCase& c) {
    return out << c.year << "-" << c.month << "-" << c.day;
}

// Only the buffers are prepared here. The reset stays in the test body because it needs the case's
// date, and no screen is started since nothing is drawn.
class JobDefaultsTest : public ::testing::TestWithParam<DateCase> {
protected:
    void SetUp() override { ASSERT_TRUE(allocFieldBuffers()); }
    void TearDown() override { releaseFieldBuffers(); }
};

TEST_P(JobDefaultsTest, DateDependentSettingsAndTheirFields) {
    const DateCase& c = GetParam();
    resetJobSettings(c.year, c.month, c.day);
    // Taken from the expected text, not from c.year: for 1599 the settings must hold 1998.
    const int year = std::stoi(c.yearText);

    EXPECT_EQ(planetJob.year, year);
    EXPECT_STREQ(planetJob.fileName, c.fileName);
    EXPECT_EQ(minorPlanetJob.epoch.year, year);
    EXPECT_EQ(cometJob.perihelionDate.year, year);
    EXPECT_EQ(minorBodyShared.startYear, year);
    EXPECT_EQ(minorPlanetJob.epoch.month, c.month);
    EXPECT_EQ(minorBodyShared.startMonth, c.month);
    EXPECT_EQ(minorPlanetJob.epoch.day, c.day);
    EXPECT_EQ(cometJob.perihelionDate.day, c.day);

    // One date feeds five year fields on three forms, so a field left out of the reset shows up
    // here by its id.
    for (int id : {40, 81, 93, 121, 132}) EXPECT_EQ(shown(id), c.yearText) << id;
    EXPECT_EQ(shown(51), c.fileName);
    for (int id : {82, 92, 122, 131}) EXPECT_EQ(shown(id), c.monthText) << id;
    for (int id : {83, 123}) EXPECT_EQ(shown(id), c.dayText) << id;
}

// 1599 and 10000 fall back to 1998, while 1600 and 2100 are kept. Month and day survive the
// fallback: 1599-12-31 still gives Dec and 31. Day texts are eight characters wide, so 5 has six
// decimals and 31 has five.
INSTANTIATE_TEST_SUITE_P(Dates, JobDefaultsTest,
                         ::testing::Values(DateCase{2024, 3, 5, "2024", "plan2024.str", "Mar", "5.000000"},
                                           DateCase{1599, 12, 31, "1998", "plan1998.str", "Dec", "31.00000"},
                                           DateCase{10000, 1, 15, "1998", "plan1998.str", "Jan", "15.00000"},
                                           DateCase{2100, 7, 9, "2100", "plan2100.str", "Jul", "9.000000"},
                                           DateCase{1600, 11, 1, "1600", "plan1600.str", "Nov", "1.000000"}));

TEST(JobDefaults, FixedDefaultsAgreeWithTheFieldTextsAndAreRestoredEachStart) {
    ASSERT_TRUE(allocFieldBuffers());
    resetJobSettings(2024, 3, 5);
    // Spoils one setting in each of three groups, so the second reset has something to restore.
    planetJob.schedules[0] = DaySchedule::None;
    minorPlanetJob.semiMajorAxis = 9.0;
    cometJob.magnitudeK = 1.0f;
    resetJobSettings(2024, 3, 5);

    const DaySchedule expected[SCHEDULE_SLOTS] = {
        DaySchedule::ThriceMonthly, DaySchedule::FourTimesMonthly, DaySchedule::ThriceMonthly,
        DaySchedule::ThriceMonthly, DaySchedule::ThriceMonthly,    DaySchedule::TwiceMonthly,
        DaySchedule::TwiceMonthly,  DaySchedule::TwiceMonthly,     DaySchedule::TwiceMonthly,
        DaySchedule::EveryThirdDay};
    for (int slot = 0; slot < SCHEDULE_SLOTS; ++slot) {
        EXPECT_EQ(planetJob.schedules[slot], expected[slot]) << slot;
        // The schedule fields are numbered in slot order from 41: slot 1 is field 42.
        EXPECT_EQ(shown(41 + slot), scheduleNames[static_cast<int>(expected[slot])]) << slot;
    }
    // The buffer carries seven blanks after the name, while the job holds the name without them.
    EXPECT_EQ(shown(80), std::string(minorPlanetJob.name) + "       ");
    EXPECT_EQ(shown(86), "2.5000000");
    EXPECT_EQ(minorPlanetJob.semiMajorAxis, 2.5);
    EXPECT_EQ(shown(90), "5.00");
    EXPECT_EQ(minorPlanetJob.magnitudeH, 5.0f);
    // The f suffix is needed: 0.2f and the double 0.2 are different numbers, and the comparison is
    // exact.
    EXPECT_EQ(minorPlanetJob.magnitudeG, 0.2f);
    // The buffer is longer than the file name, so only its first twelve characters are compared.
    EXPECT_EQ(shown(94).substr(0, 12), minorPlanetJob.fileName);
    EXPECT_STREQ(cometJob.name, "Comet");
    EXPECT_EQ(cometJob.perihelionDistance, 1.5);
    EXPECT_EQ(cometJob.magnitudeG, 10.0f);
    EXPECT_EQ(cometJob.magnitudeK, 10.0f);
    EXPECT_STREQ(cometJob.fileName, "Comet.str");
    EXPECT_EQ(minorBodyShared.inclination, 0.0);
    releaseFieldBuffers();
}

TEST(ScheduleTables, DaysEndAtTheirFirstZeroAndNamesAreTwentyWide) {
    const int perYear[SCHEDULE_KINDS] = {0, 24, 36, 48, 120};
    for (int s = 0; s < SCHEDULE_KINDS; ++s) {
        // A row has ten places and ends at its first zero. The fullest schedule uses all ten and
        // has no zero, so the count must also stop at 10: ten days times twelve months gives 120.
        int days = 0;
        while (days < 10 && scheduleDays[s][days] != 0) ++days;
        EXPECT_EQ(days * 12, perYear[s]) << s;
        EXPECT_EQ(std::string(scheduleNames[s]).size(), 20u) << s;
    }
    EXPECT_EQ(scheduleDays[4][9], 28);
    EXPECT_EQ(scheduleDays[3][3], 23);
    // December stands at both 0 and 12, so a month number taken modulo 12 still finds its name.
    EXPECT_STREQ(monthNames[0], "Dec");
    EXPECT_STREQ(monthNames[12], "Dec");
    EXPECT_STREQ(monthNames[9], "Sep");
}

}  // namespace

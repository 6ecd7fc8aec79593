// Every setting set two ways, on its form field as typed and by the command
// line: both must leave identical job settings (and so identical files), at
// the default, at both ends of the range and where the field's width rounds.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/KeyCodes.h"
#include "forms/FieldBuffers.h"
#include "forms/FormTables.h"
#include "forms/NumberText.h"
#include "jobs/FieldActions.h"
#include "jobs/SettingSchema.h"
#include "shell/CommandLine.h"
#include "support/JobSettingsDifference.h"
#include "support/ScreenSupport.h"

namespace {

// The tests' day: 5 March 2024.
constexpr int YEAR = 2024, MONTH = 3, DAY = 5;

struct SettingCase {
    std::string label;
    std::int16_t fieldId;
    const char* typed;  // typed into a text or number field; null for a toggle
    int spaces;         // Space presses on a toggle
    std::vector<std::string> args;
    bool refused;       // both ways refuse the value and keep the default
    double expected;    // the number the job then holds (a toggle's value)
    const char* expectedText = nullptr;  // the text, for names and files
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.label; }

// What the job holds for a setting, read through the table's own store.
double storedNumber(JobSettings jobs, const SettingDef& setting) {
    const SettingStore& store = setting.store;
    if (store.real) return store.real(jobs);
    if (store.single) return store.single(jobs);
    if (store.whole) return store.whole(jobs);
    return static_cast<double>(store.schedule(jobs));
}

SettingCase number(std::string label, std::int16_t id, const char* typed, std::vector<std::string> args,
                   double expected) {
    return {std::move(label), id, typed, 0, std::move(args), false, expected};
}
SettingCase refusal(std::string label, std::int16_t id, const char* typed, std::vector<std::string> args) {
    return {std::move(label), id, typed, 0, std::move(args), true, 0};
}
SettingCase toggle(std::string label, std::int16_t id, int spaces, std::vector<std::string> args, int expected) {
    return {std::move(label), id, nullptr, spaces, std::move(args), false, static_cast<double>(expected)};
}
SettingCase text(std::string label, std::int16_t id, const char* typed, std::vector<std::string> args,
                 const char* expected) {
    return {std::move(label), id, typed, 0, std::move(args), false, 0, expected};
}

// A real of the minor planet form and of the comet form, at the default,
// both ends and a value the field rounds.
void addReal(std::vector<SettingCase>& cases, const char* command, const char* option, std::int16_t id,
             std::vector<SettingCase> rows) {
    for (SettingCase& row : rows) {
        row.fieldId = id;
        row.args = {command, option, row.typed};
        cases.push_back(row);
    }
}

std::vector<SettingCase> allCases() {
    std::vector<SettingCase> cases = {
        number("PlanetYearDefault", PLANET_YEAR, "2024", {"planets", "--year", "2024"}, 2024),
        number("PlanetYearLowest", PLANET_YEAR, "1890", {"planets", "--year", "1890"}, 1890),
        number("PlanetYearHighest", PLANET_YEAR, "2090", {"planets", "--year", "2090"}, 2090),
        refusal("PlanetYearBelow", PLANET_YEAR, "1889", {"planets", "--year", "1889"}),
        refusal("PlanetYearAbove", PLANET_YEAR, "2091", {"planets", "--year", "2091"}),
        text("MinorName", MINOR_NAME, "(4) Vesta", {"minor", "--name", "(4) Vesta"}, "(4) Vesta"),
        text("MinorNameFullWidth", MINOR_NAME, "nineteen characters", {"minor", "--name", "nineteen characters"},
             "nineteen characters"),
        text("CometName", COMET_NAME, "Hale-Bopp", {"comet", "--name", "Hale-Bopp"}, "Hale-Bopp"),

        number("EpochYearLowest", MINOR_EPOCH_YEAR, "0", {"minor", "--epoch", "0-3-5"}, 0),
        number("EpochYearHighest", MINOR_EPOCH_YEAR, "9999", {"minor", "--epoch", "9999-3-5"}, 9999),
        refusal("EpochYearAbove", MINOR_EPOCH_YEAR, "10000", {"minor", "--epoch", "10000-3-5"}),
        toggle("EpochMonthFirst", MINOR_EPOCH_MONTH, 10, {"minor", "--epoch", "2024-1-5"}, 1),
        toggle("EpochMonthLast", MINOR_EPOCH_MONTH, 9, {"minor", "--epoch", "2024-12-5"}, 12),
        number("EpochDayLowest", MINOR_EPOCH_DAY, "0", {"minor", "--epoch", "2024-3-0"}, 0),
        number("EpochDayHighest", MINOR_EPOCH_DAY, "31.99999", {"minor", "--epoch", "2024-3-31.99999"}, 31.99999),
        number("EpochDayRounded", MINOR_EPOCH_DAY, "12.3456789", {"minor", "--epoch", "2024-3-12.3456789"}, 12.34568),
        refusal("EpochDayRoundedOut", MINOR_EPOCH_DAY, "31.9999951", {"minor", "--epoch", "2024-3-31.9999951"}),
        refusal("EpochDayAbove", MINOR_EPOCH_DAY, "32", {"minor", "--epoch", "2024-3-32"}),

        number("PerihelionYearLowest", COMET_PERIHELION_YEAR, "0", {"comet", "--perihelion-date", "0-3-5"}, 0),
        number("PerihelionYearHighest", COMET_PERIHELION_YEAR, "9999", {"comet", "--perihelion-date", "9999-3-5"},
               9999),
        toggle("PerihelionMonthFirst", COMET_PERIHELION_MONTH, 10, {"comet", "--perihelion-date", "2024-1-5"}, 1),
        toggle("PerihelionMonthLast", COMET_PERIHELION_MONTH, 9, {"comet", "--perihelion-date", "2024-12-5"}, 12),
        number("PerihelionDayHighest", COMET_PERIHELION_DAY, "31.99999",
               {"comet", "--perihelion-date", "2024-3-31.99999"}, 31.99999),
        number("PerihelionDayRounded", COMET_PERIHELION_DAY, "0.1234567",
               {"comet", "--perihelion-date", "2024-3-0.1234567"}, 0.123457),

        toggle("MinorStartMonthFirst", MINOR_START_MONTH, 10, {"minor", "--start", "2024-01"}, 1),
        toggle("MinorStartMonthLast", MINOR_START_MONTH, 9, {"minor", "--start", "2024-12"}, 12),
        toggle("CometStartMonthLast", COMET_START_MONTH, 9, {"comet", "--start", "2024-12"}, 12),
        number("MinorStartYearLowest", MINOR_START_YEAR, "0", {"minor", "--start", "0-03"}, 0),
        number("CometStartYearHighest", COMET_START_YEAR, "9999", {"comet", "--start", "9999-03"}, 9999),
        refusal("CometStartYearAbove", COMET_START_YEAR, "10000", {"comet", "--start", "10000-03"}),
    };

    // Reals given by an option of their own: the args are built from the
    // typed text, so both ways get the very same characters.
    addReal(cases, "minor", "--mean-anomaly", MINOR_MEAN_ANOMALY,
            {number("MeanAnomalyDefault", 0, "0", {}, 0), number("MeanAnomalyHighest", 0, "359.99999", {}, 359.99999),
             number("MeanAnomalyRounded", 0, "359.999994", {}, 359.99999),
             refusal("MeanAnomalyRoundedToFullCircle", 0, "359.999996", {}),
             refusal("MeanAnomalyFullCircle", 0, "360", {})});
    addReal(cases, "minor", "--eccentricity", MINOR_ECCENTRICITY,
            {number("MinorEccentricityDefault", 0, "0", {}, 0),
             number("MinorEccentricityHighest", 0, "0.9999999", {}, 0.9999999),
             number("MinorEccentricityRounded", 0, "0.123456789", {}, 0.1234568),
             refusal("MinorEccentricityRoundedToOne", 0, "0.99999996", {}),
             refusal("MinorEccentricityBelow", 0, "-0.0000001", {})});
    addReal(cases, "minor", "--semi-major-axis", MINOR_SEMI_MAJOR_AXIS,
            {number("SemiMajorAxisDefault", 0, "2.5", {}, 2.5),
             number("SemiMajorAxisLowest", 0, "0.0000001", {}, 0.0000001),
             number("SemiMajorAxisHighest", 0, "99.999994", {}, 99.999994),
             refusal("SemiMajorAxisRoundedToZero", 0, "0.00000004", {}),
             refusal("SemiMajorAxisRoundedToHundred", 0, "99.9999996", {})});
    addReal(cases, "minor", "--inclination", MINOR_INCLINATION,
            {number("MinorInclinationHighest", 0, "180", {}, 180),
             number("MinorInclinationRounded", 0, "12.3456789", {}, 12.345679),
             refusal("MinorInclinationAbove", 0, "180.0000001", {})});
    addReal(cases, "minor", "--node", MINOR_NODE,
            {number("MinorNodeRounded", 0, "123.456789", {}, 123.45679), refusal("MinorNodeFullCircle", 0, "360", {})});
    addReal(cases, "minor", "--perihelion-arg", MINOR_PERIHELION_ARG,
            {number("MinorPerihelionArgHighest", 0, "359.99999", {}, 359.99999),
             refusal("MinorPerihelionArgBelow", 0, "-1", {})});
    addReal(cases, "minor", "--H", MINOR_H,
            {number("MinorHDefault", 0, "5", {}, 5.0f), number("MinorHLowest", 0, "-9.9", {}, -9.9f),
             number("MinorHHighest", 0, "99.9", {}, 99.9f), number("MinorHRounded", 0, "3.456", {}, 3.46f),
             refusal("MinorHRoundedOver", 0, "99.96", {}), refusal("MinorHBelow", 0, "-10", {})});
    addReal(cases, "minor", "--G", MINOR_G,
            {number("MinorGDefault", 0, "0.2", {}, 0.2f), number("MinorGLowest", 0, "0", {}, 0),
             number("MinorGHighest", 0, "1", {}, 1), number("MinorGRounded", 0, "0.123", {}, 0.12f),
             refusal("MinorGAbove", 0, "1.01", {})});
    addReal(cases, "comet", "--eccentricity", COMET_ECCENTRICITY,
            {number("CometEccentricityParabola", 0, "1", {}, 1),
             number("CometEccentricityHighest", 0, "4.9999999", {}, 4.9999999),
             number("CometEccentricityRounded", 0, "1.23456789", {}, 1.2345679),
             refusal("CometEccentricityRoundedToFive", 0, "4.99999996", {}),
             refusal("CometEccentricityFive", 0, "5", {})});
    addReal(cases, "comet", "--perihelion-distance", COMET_PERIHELION_DISTANCE,
            {number("PerihelionDistanceDefault", 0, "1.5", {}, 1.5),
             number("PerihelionDistanceLowest", 0, "0.0000001", {}, 0.0000001),
             refusal("PerihelionDistanceZero", 0, "0", {}), refusal("PerihelionDistanceHundred", 0, "100", {})});
    addReal(cases, "comet", "--inclination", COMET_INCLINATION,
            {number("CometInclinationRoundedUp", 0, "99.9999996", {}, 100),
             refusal("CometInclinationAbove", 0, "181", {})});
    addReal(cases, "comet", "--node", COMET_NODE,
            {number("CometNodeLowest", 0, "0", {}, 0), refusal("CometNodeRoundedToFullCircle", 0, "359.999996", {})});
    addReal(cases, "comet", "--perihelion-arg", COMET_PERIHELION_ARG,
            {number("CometPerihelionArgRounded", 0, "0.12345678", {}, 0.1234568)});
    addReal(cases, "comet", "--g", COMET_G,
            {number("CometGDefault", 0, "10", {}, 10), number("CometGLowest", 0, "-9.9", {}, -9.9f),
             refusal("CometGAbove", 0, "100", {})});
    addReal(cases, "comet", "--k", COMET_K,
            {number("CometKHighest", 0, "99.9", {}, 99.9f), number("CometKRounded", 0, "2.346", {}, 2.35f),
             refusal("CometKBelow", 0, "-9.95", {})});

    // Every schedule at its default, None and every third day.
    const char* const bodies[SCHEDULE_SLOTS] = {"sun",    "mercury", "venus",   "mars",  "jupiter",
                                                "saturn", "uranus",  "neptune", "pluto", "moon"};
    const char* const positions[SCHEDULE_KINDS] = {"0", "2", "3", "4", "10"};
    const JobSettings defaults = defaultJobSettings(YEAR, MONTH, DAY);
    for (int slot = 0; slot < SCHEDULE_SLOTS; ++slot) {
        const int initial = static_cast<int>(defaults.planet.schedules[slot]);
        std::vector<int> values = {initial};
        for (int end : {0, SCHEDULE_KINDS - 1})
            if (end != initial) values.push_back(end);
        for (int value : values) {
            const int spaces = (value - initial + SCHEDULE_KINDS) % SCHEDULE_KINDS;
            cases.push_back(toggle(std::string("Days_") + bodies[slot] + "_" + positions[value], scheduleField(slot), spaces,
                                   {"planets", "--days", std::string(bodies[slot]) + "=" + positions[value]}, value));
        }
    }
    return cases;
}

class SettingSchemaTest : public ::testing::TestWithParam<SettingCase> {
protected:
    void SetUp() override {
        startHeadlessScreen();
        ASSERT_TRUE(allocFieldBuffers());
        resetJobSettings(YEAR, MONTH, DAY);
    }
    void TearDown() override { releaseFieldBuffers(); }
};

TEST_P(SettingSchemaTest, FormAndCommandLineLeaveTheSameJob) {
    const SettingCase& c = GetParam();
    const JobSettings defaults = defaultJobSettings(YEAR, MONTH, DAY);
    ASSERT_EQ(jobSettingsDifference(jobSettings, defaults), "") << "the forms start from the defaults";

    if (c.typed) {
        fieldAction(c.fieldId, c.typed, DOS_KEY_ENTER);
    } else {
        for (int i = 0; i < c.spaces; ++i) fieldAction(c.fieldId, nullptr, DOS_KEY_SPACE);
    }
    JobSettings typed = jobSettings;

    std::vector<const char*> argv = {"velorbis"};
    for (const std::string& arg : c.args) argv.push_back(arg.c_str());
    const CommandLineParse line = parseCommandLine(static_cast<int>(argv.size()), argv.data(), defaults);

    EXPECT_EQ(jobSettingsDifference(typed, line.command.jobs), "");
    if (c.refused) {
        EXPECT_FALSE(line.ok);
        EXPECT_EQ(jobSettingsDifference(typed, defaults), "");
        return;
    }
    ASSERT_TRUE(line.ok) << line.error;
    const SettingDef& setting = *settingOf(c.fieldId);
    if (c.expectedText) {
        EXPECT_STREQ(setting.store.text(typed), c.expectedText);
    } else {
        EXPECT_EQ(storedNumber(typed, setting), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySetting, SettingSchemaTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<SettingCase>& info) { return info.param.label; });

TEST(SettingSchema, EverySettingIsSetBothWaysAboveAndEveryFieldAgreesWithItsForm) {
    const std::vector<SettingCase> cases = allCases();
    for (const SettingDef* setting = settingsBegin(); setting != settingsEnd(); ++setting) {
        bool covered = false;
        for (const SettingCase& c : cases) covered = covered || settingOf(c.fieldId) == setting;
        // A file name is the form's alone: a scripted run's -o is a path of
        // its own, which never goes through the field (FieldActionsTest
        // covers how the field takes a name).
        EXPECT_TRUE(covered || setting->kind == SettingKind::FileName) << "no case for field " << setting->fieldId;

        for (int id : {static_cast<int>(setting->fieldId), static_cast<int>(setting->mirrorId)}) {
            if (id == NO_FIELD) continue;
            const int index = fieldIndexOf(id);
            ASSERT_GE(index, 0) << id;
            EXPECT_EQ(FIELDS[index].width, setting->width) << id;
            const FieldKind kind = FIELDS[index].kind;
            switch (setting->kind) {
                case SettingKind::Year:
                case SettingKind::Real: EXPECT_EQ(kind, FieldKind::NumberField) << id; break;
                case SettingKind::Month:
                case SettingKind::Schedule: EXPECT_EQ(kind, FieldKind::Toggle) << id; break;
                case SettingKind::Name:
                case SettingKind::FileName: EXPECT_EQ(kind, FieldKind::TextField) << id; break;
            }
        }
    }
}

TEST_F(SettingSchemaTest, AGivenRealShowsInItsFieldWhatTheJobHolds) {
    // Shown from the value given, the day reads 9.999995, as stored; the
    // stored value shown afresh would carry to 10.00000.
    const double given = 9.9999949575994531;
    ASSERT_TRUE(setRealSetting(jobSettings, MINOR_EPOCH_DAY, given));
    showGivenSetting({MINOR_EPOCH_DAY, given});
    const std::string shown = fieldBuffer(fieldIndexOf(MINOR_EPOCH_DAY));
    EXPECT_EQ(shown, "9.999995");
    EXPECT_EQ(parseReal(shown.c_str()), minorPlanetJob.epoch.day);
}

TEST(SettingSchema, RoundingToTheWidthIsWhatTheFieldShowsReadBack) {
    // The field's text of a value, cut to the width and read back: what a
    // rounded setting must equal, whole numbers (taken without the text)
    // included.
    auto shownAndReadBack = [](double value, int width) {
        char text[400];
        EXPECT_TRUE(formatReal(value, width, text, sizeof text));
        text[width] = '\0';
        return parseReal(text);
    };
    for (int width : {3, 4, 8, 9}) {
        for (double value : {0.0, -0.0, 1.0, -1.0, 9.0, 99.0, -99.0, 999.0, -999.0, 1000.0, 9999.0, -9999.0, 12345.0,
                             123456789.0, 1e12, 2.5, 0.99999999, 359.999996, -9.95, 99.96}) {
            EXPECT_EQ(roundToFieldWidth(value, width), shownAndReadBack(value, width)) << value << " in " << width;
        }
    }
    EXPECT_EQ(roundToFieldWidth(0.99999999, 9), 1.0);
    EXPECT_EQ(roundToFieldWidth(12345.0, 4), 1234.0);  // the cut reaches the digits
}

}  // namespace

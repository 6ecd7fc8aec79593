#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/FormTables.h"
#include "jobs/JobSettings.h"
#include "shell/ShellSupport.h"

namespace {

TEST_F(ShellTest, PlanetYearRenamesTheFileAtOnceAndSettingsOutliveTheForm) {
    work.writeDataFiles();
    const std::vector<int> script = join({
        {'x', ENTER},
        typed("2000"), {ENTER},
        {SPACE, ESC},
        tabs(12), {ENTER},          // "Previous Menu": back on the menu, focus on "Minor planets"
        {0, 72},                    // Up to "Sun, moon and planets"
        {ENTER},                    // the planet form again
        tabs(13), {ENTER},          // straight back
        tabs(3), {ENTER},           // "Quit program"
    });
    EXPECT_EQ(run(script), 0);
    EXPECT_EQ(queuedKeyCount(), 0u);

    // The screen at each key read: [2..6] typing the year and Enter, [7] the
    // focus on the Sun's toggle, [8] after Space.
    ASSERT_GT(screens.size(), 25u);
    EXPECT_EQ(glyphsOf(screens[3], 44, 3, 6), "[2   ]");  // the first digit replaced the year
    EXPECT_EQ(glyphsOf(screens[6], 44, 3, 6), "[2000]");
    EXPECT_EQ(glyphsOf(screens[6], 41, 13, 22), "[plan2024.str        ]");
    EXPECT_EQ(glyphsOf(screens[7], 41, 13, 22), "[plan2000.str        ]");
    EXPECT_EQ(glyphsOf(screens[7], 16, 7, 22), "[ 1st, 11th and 21st ]");
    EXPECT_EQ(glyphsOf(screens[8], 16, 7, 22), "[1st, 8th, 15th, 23rd]");
    EXPECT_EQ(planetJob.year, 2000);
    EXPECT_EQ(planetJob.schedules[0], DaySchedule::FourTimesMonthly);

    // The form opened again shows what was stored.
    const ScreenRows& reopened = screens[25];
    EXPECT_EQ(glyphsOf(reopened, 44, 3, 6), "[2000]");
    EXPECT_EQ(glyphsOf(reopened, 16, 7, 22), "[1st, 8th, 15th, 23rd]");
    EXPECT_EQ(glyphsOf(reopened, 41, 13, 22), "[plan2000.str        ]");
}

TEST_F(ShellTest, SharedElementsTypedOnTheMinorPlanetFormShowOnTheCometForm) {
    work.writeDataFiles();
    const std::vector<int> script = join({
        {'x', TAB, ENTER},                 // the minor planet form
        tabs(7),                           // to the inclination
        typed("12.5"), {ENTER},
        typed("360"), {ENTER},             // node: out of range, ignored
        tabs(3), {SPACE, TAB},             // start month steps to Apr
        tabs(3), {ENTER},                  // "Previous Menu"; focus on "Comets"
        {ENTER},                           // the comet form
        tabs(15), {ENTER},                 // back
        {TAB, ENTER},                      // "Quit program"
    });
    std::vector<ScreenRows> cometForm;
    EXPECT_EQ(run(script), 0);
    EXPECT_EQ(queuedKeyCount(), 0u);
    // The comet form's first screen is the one read for field 120.
    for (const ScreenRows& s : screens)
        if (s[3].find("Comet name [") != std::string::npos) {
            cometForm.push_back(s);
            break;
        }
    ASSERT_EQ(cometForm.size(), 1u);
    EXPECT_EQ(glyphsOf(cometForm[0], 40, 8, 11), "[12.500000]");
    EXPECT_EQ(glyphsOf(cometForm[0], 40, 9, 11), "[0.0000000]");
    EXPECT_EQ(glyphsOf(cometForm[0], 46, 13, 5), "[Apr]");
    EXPECT_EQ(minorBodyShared.inclination, 12.5);
    EXPECT_EQ(minorBodyShared.node, 0.0);
    EXPECT_EQ(minorBodyShared.startMonth, 4);
}

TEST_F(ShellTest, EscInANumberFieldRestoresItAndMovesOnAsEnterDoes) {
    work.writeDataFiles();
    const std::vector<int> script = join({
        {'x', TAB, ENTER},                // the minor planet form
        tabs(6),                          // to the semi-major axis
        typed("7"), {ESC},                // typed, then abandoned
        tabs(10), {ENTER},                // from the inclination to "Previous Menu"
        tabs(2), {ENTER},
    });
    EXPECT_EQ(run(script), 0);
    EXPECT_EQ(queuedKeyCount(), 0u);
    // [10] while 7 is typed, [11] after Esc: the old text is back and the focus on the inclination.
    EXPECT_EQ(glyphsOf(screens[10], 41, 8, 11), "[7        ]");
    EXPECT_EQ(glyphsOf(screens[11], 41, 8, 11), "[2.5000000]");
    EXPECT_EQ(minorPlanetJob.semiMajorAxis, 2.5);
}

}  // namespace

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "shell/GoldenScreens.h"
#include "shell/ShellSupport.h"

namespace {

TEST_F(ShellTest, TitleScreenThenMainMenuWithTheirColours) {
    work.writeDataFiles();
    std::vector<CursorShape> shapes;
    setBeforeKeyReadHook([&] {
        screens.push_back(captureScreen());
        if (screens.size() == 1) {
            shapes.push_back(cursorShape());
            EXPECT_EQ(attributeAt(9, 3), attribute(15, 1));
            EXPECT_EQ(attributeAt(30, 4), attribute(15, 1));
            EXPECT_EQ(attributeAt(2, 11), attribute(0, 7));
            EXPECT_EQ(attributeAt(40, 12), attribute(0, 7));
            EXPECT_EQ(attributeAt(19, 21), attribute(14, 0));
            EXPECT_EQ(attributeAt(21, 22), attribute(14, 0));
            EXPECT_EQ(attributeAt(1, 1) & 0x70, 0);  // black background around the panels
        }
        if (screens.size() == 2) {
            EXPECT_EQ(attributeAt(1, 1), attribute(14, 1));
            EXPECT_EQ(attributeAt(1, 18), attribute(14, 1));
            EXPECT_EQ(attributeAt(80, 25), attribute(14, 1));
            EXPECT_EQ(attributeAt(17, 4), attribute(15, 1));
            EXPECT_EQ(attributeAt(29, 8), attribute(14, 1));  // panel interior: cleared in the frame colours
            EXPECT_EQ(attributeAt(30, 8), attribute(0, 7));  // the focus, "Sun, moon and planets"
            EXPECT_EQ(attributeAt(50, 8), attribute(0, 7));
            EXPECT_EQ(attributeAt(51, 8), attribute(14, 1));
            EXPECT_EQ(attributeAt(34, 10), attribute(15, 1));  // "Minor planets", not focused
            EXPECT_EQ(attributeAt(17, 15), attribute(15, 1));
            EXPECT_EQ(attributeAt(5, 19), attribute(15, 1));
            shapes.push_back(cursorShape());
        }
    });
    EXPECT_EQ(run(join({{'x'}, tabs(4), {ENTER}})), 0);
    ASSERT_EQ(screens.size(), 6u);
    expectScreen(screens[0], golden::TITLE_SCREEN, "title screen");
    expectScreen(screens[1], golden::MAIN_MENU, "main menu");
    EXPECT_EQ(shapes, (std::vector<CursorShape>{CursorShape::Hidden, CursorShape::Hidden}));

    // Shutdown: a cleared whole screen, white on black, the usual cursor, wrap on.
    const TextInfo info = getTextInfo();
    EXPECT_EQ(info.windowLeft, 1);
    EXPECT_EQ(info.windowTop, 1);
    EXPECT_EQ(info.windowRight, 80);
    EXPECT_EQ(info.windowBottom, 25);
    EXPECT_EQ(info.attribute, attribute(15, 0));
    EXPECT_EQ(cursorShape(), CursorShape::Underline);
    EXPECT_TRUE(autoWrap());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenRowUtf8(row), std::string(80, ' '));
}

struct FormCase {
    const char* name;
    std::vector<int> keys;  // from the title screen to the end
    int screenIndex;        // the key read at which the form shows with its first field focused
    const ScreenRows* expected;
    int focusColumn, focusRow, focusWidth;
};

std::ostream& operator<<(std::ostream& out, const FormCase& c) { return out << c.name; }

class FormScreenTest : public ShellTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormScreenTest, EveryLabelFieldJunctionAndHelpTextInItsCell) {
    const FormCase& c = GetParam();
    work.writeDataFiles();
    setBeforeKeyReadHook([&] {
        screens.push_back(captureScreen());
        if (static_cast<int>(screens.size()) == c.screenIndex + 1) {
            for (int i = 0; i < c.focusWidth; ++i)
                EXPECT_EQ(attributeAt(c.focusColumn + i, c.focusRow), attribute(0, 7)) << i;
            EXPECT_NE(attributeAt(c.focusColumn - 1, c.focusRow), attribute(0, 7));
            EXPECT_NE(attributeAt(c.focusColumn + c.focusWidth, c.focusRow), attribute(0, 7));
        }
    });
    EXPECT_EQ(run(c.keys), 0);
    EXPECT_EQ(queuedKeyCount(), 0u);
    ASSERT_GT(screens.size(), static_cast<std::size_t>(c.screenIndex));
    expectScreen(screens[static_cast<std::size_t>(c.screenIndex)], *c.expected, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormScreenTest,
    ::testing::Values(
        // Each walks the form with Tab to "Previous Menu", then the menu to "Quit program".
        FormCase{"planets", join({{'x', ENTER}, tabs(13), {ENTER}, tabs(3), {ENTER}}), 2, &golden::PLANET_SETUP, 45, 3,
                 4},
        FormCase{"minorPlanet", join({{'x', TAB, ENTER}, tabs(16), {ENTER}, tabs(2), {ENTER}}), 3,
                 &golden::MINOR_PLANET_SETUP, 42, 3, 19},
        FormCase{"comet", join({{'x', TAB, TAB, ENTER}, tabs(15), {ENTER}, tabs(1), {ENTER}}), 4, &golden::COMET_SETUP,
                 37, 3, 19},
        FormCase{"information", join({{'x'}, tabs(3), {ENTER, ENTER, ENTER}}), 5, &golden::INFORMATION, 33, 17, 13}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, AfterInformationTheFocusIsOnQuitAndOneEnterEnds) {
    work.writeDataFiles();
    EXPECT_EQ(run(join({{'x'}, tabs(3), {ENTER, ENTER, ENTER}})), 0);
    ASSERT_EQ(screens.size(), 7u);
    // Back on the menu: everything above the help panel as before the information form.
    for (int row = 1; row <= 18; ++row) EXPECT_EQ(screens[6][row], screens[4][row]) << row;
    EXPECT_NE(screens[6][21].find("Press Enter to quit the program."), std::string::npos);
}

TEST_F(ShellTest, ExtendedKeyOnTheTitleScreenIsConsumedWhole) {
    work.writeDataFiles();
    // F1 on the title screen; had its second code been left, the menu would
    // have read it and the screens would be one key late.
    EXPECT_EQ(run(join({{0, 59}, tabs(4), {ENTER}})), 0);
    ASSERT_EQ(screens.size(), 7u);
    expectScreen(screens[1], golden::TITLE_SCREEN, "second code read on the title screen");
    expectScreen(screens[2], golden::MAIN_MENU, "main menu");
}

TEST_F(ShellTest, EscOnTheTitleScreenEndsWithAClearedScreen) {
    work.writeDataFiles();
    EXPECT_EQ(run({ESC}), 0);
    EXPECT_EQ(queuedKeyCount(), 0u);
    ASSERT_EQ(screens.size(), 1u);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenRowUtf8(row), std::string(80, ' '));
    EXPECT_TRUE(autoWrap());
    EXPECT_EQ(cursorShape(), CursorShape::Underline);
}

}  // namespace

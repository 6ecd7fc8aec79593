#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Console.h"
#include "console/Headless.h"
#include "forms/FieldActionHook.h"
#include "forms/FieldBuffers.h"
#include "forms/FormDrawing.h"
#include "forms/FormLoop.h"
#include "forms/FormTables.h"
#include "support/ScreenSupport.h"

namespace {

struct ActionCall {
    int id;
    std::string text;  // "(none)" for fields without a value
    int key;
    bool operator==(const ActionCall&) const = default;
};

std::vector<ActionCall> calls;

// Stands in for the job settings: records every hand-over, closes forms on
// the exit buttons and otherwise leaves the key alone.
int recordingAction(int id, const char* text, int key) {
    calls.push_back({id, text ? text : "(none)", key});
    if (id == 4 || id == 53 || id == 96 || id == 135 || id == 160) return 27;
    return key;
}

std::ostream& operator<<(std::ostream& out, const ActionCall& c) {
    return out << "{" << c.id << ", \"" << c.text << "\", " << c.key << "}";
}

class FormLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        startHeadlessScreen();
        ASSERT_TRUE(allocFieldBuffers());
        calls.clear();
        setFieldActionHandler(recordingAction);
        setForeground(15);
        setBackground(1);
    }
    void TearDown() override {
        setBeforeKeyReadHook({});
        setFieldActionHandler(nullptr);
        releaseFieldBuffers();
    }
};

// The focused field is the one painted black on light grey; fields of other
// forms may lie on the same cells, so a form can be named.
int focusedFieldId(int form = -1) {
    for (int i = 0; i < FIELD_COUNT; ++i) {
        const FieldDef& f = FIELDS[i];
        if (form >= 0 && f.form != form) continue;
        if (attributeAt(f.column, f.row) == attribute(0, 7) &&
            attributeAt(f.column + f.width - 1, f.row) == attribute(0, 7))
            return f.id;
    }
    return -1;
}

TEST_F(FormLoopTest, KeysMoveTheFocusAndHandOverOnlyConfirmedFields) {
    std::vector<int> focusAtRead;
    setBeforeKeyReadHook([&] { focusAtRead.push_back(focusedFieldId()); });
    queueKeys({
        9,           // 40: Tab ends the editing like Enter
        27, 32,      // 41: Esc ignored; Space hands the toggle over and keeps the focus
        13,          // 41: Enter moves on without a hand-over
        0, 80,       // 42: Down to 44
        0, 15,       // 44: Shift-Tab to 43
        0, 77,       // 43: Right to 44
        0, 75,       // 44: Left to 43
        0, 72,       // 43: Up to 41 (the row above, nearest column)
        0, 72,       // 41: Up to 40
        0, 80,       // 40: Down from an edited field: hand-over, then 42
        0, 80, 0, 80, 0, 80, 0, 80,  // 42 to 50
        0, 80,       // 50: Down to 51
        'x', 13,     // 51: edited, Enter
        27,          // 52: Esc ignored
        0, 59,       // 52: F1 moves nowhere
        13,          // 52: Enter runs the command
        13,          // 53: "Previous Menu"
    });
    openForm(PlanetSetup);

    EXPECT_EQ(queuedKeyCount(), 0u);
    const std::vector<ActionCall> expected = {
        {40, " ", 13}, {41, "(none)", 32}, {40, " ", 80}, {51, "x", 13}, {52, "(none)", 13}, {53, "(none)", 13},
    };
    EXPECT_EQ(calls, expected);
    // Focus as seen when each key was read (two reads per extended key).
    const std::vector<int> focus = {40, 41, 41, 41, 42, 42, 44, 44, 43, 43, 44, 44, 43, 43, 41, 41, 40, 40,
                                    42, 42, 44, 44, 46, 46, 48, 48, 50, 50, 51, 51, 52, 52, 52, 52, 53};
    EXPECT_EQ(focusAtRead, focus);
}

// The moves that only an edited field's own result can ask for: the editor
// has ended and the action has run before the focus goes anywhere.
TEST_F(FormLoopTest, EditedFieldsHandOverFirstAndThenMoveAsTheirKeySays) {
    std::vector<int> focusAtRead;
    setBeforeKeyReadHook([&] { focusAtRead.push_back(focusedFieldId(MinorPlanetSetup)); });
    queueKeys({
        'Z', 0, 72,  // 80: Up from the top row: handed over, the focus stays
        0, 80,       // 80: Down to 82
        0, 80,       // 82 (toggle): Down to 84
        '7', 27,     // 84: Esc puts the old number back, hands it over and moves on
        0, 15,       // 85: Shift-Tab back to 84
        0, 80, 0, 80, 0, 80, 0, 80, 0, 80, 0, 80,  // 84 to 90
        0, 80,       // 90: Down to 92
        0, 80,       // 92 (toggle): Down to 94
        0, 80,       // 94: Down to 96, the nearer column of row 17
        13,          // 96: "Previous Menu"
    });
    openForm(MinorPlanetSetup);

    EXPECT_EQ(queuedKeyCount(), 0u);
    const std::vector<ActionCall> expected = {
        {80, "ZMinor Planet", 72}, {80, "Minor Planet", 80}, {84, "0.0000000", 13}, {85, "0.0000000", 15},
        {84, "0.0000000", 80},     {85, "0.0000000", 80},    {86, "2.5000000", 80}, {87, "0.0000000", 80},
        {88, "0.0000000", 80},     {89, "0.0000000", 80},    {90, "5.00", 80},      {94, "Asteroid.str", 80},
        {96, "(none)", 13},
    };
    EXPECT_EQ(calls, expected);
    const std::vector<int> focus = {80, 80, 80, 80, 80, 82, 82, 84, 84, 85, 85, 84, 84, 85, 85, 86, 86,
                                    87, 87, 88, 88, 89, 89, 90, 90, 92, 92, 94, 94, 96};
    EXPECT_EQ(focusAtRead, focus);
}

TEST_F(FormLoopTest, InformationIsDrawnOverTheMenuAndThePanelUnderItComesBack) {
    std::vector<ScreenRows> screens;
    setBeforeKeyReadHook([&] { screens.push_back(captureScreen()); });
    queueKeys({9, 9, 9, 13, 13, 13});  // to "Information", open it, "Previous Menu", "Quit program"
    openForm(MainMenu);
    ASSERT_EQ(screens.size(), 6u);

    const ScreenRows& menu = screens[3];
    const ScreenRows& information = screens[4];
    EXPECT_EQ(information[18], "╠" + repeat("═", 12) + "╩" + repeat("═", 52) + "╩" + repeat("═", 12) + "╣");
    EXPECT_EQ(information[3].substr(0, 3 + 12 + 3), "║" + std::string(12, ' ') + "╔");
    // Rows 1 to 18 come back as they were; the help text of the next field follows.
    for (int row = 1; row <= 18; ++row) EXPECT_EQ(screens[5][row], menu[row]) << "row " << row;
    EXPECT_NE(screens[5][21], menu[21]);
    EXPECT_EQ(glyphs(1, 21, 80), "║" + std::string(23, ' ') + "Press Enter to quit the program." +
                                     std::string(23, ' ') + "║");

    const std::vector<ActionCall> expected = {{3, "(none)", 13}, {160, "(none)", 13}, {4, "(none)", 13}};
    EXPECT_EQ(calls, expected);
}

TEST_F(FormLoopTest, SetUpFormsRedrawTheMenuAndFocusMovesToTheNextItem) {
    std::vector<int> focusAtRead;
    setBeforeKeyReadHook([&] { focusAtRead.push_back(focusedFieldId()); });
    std::vector<int> script = {13};                     // opens the planet form
    for (int i = 0; i < 13; ++i) script.push_back(9);  // 40 .. 53
    script.insert(script.end(), {13, 9, 9, 9, 13});     // Previous Menu, then on to "Quit program"
    queueKeys(script);
    openForm(MainMenu);
    EXPECT_EQ(queuedKeyCount(), 0u);
    const std::vector<int> expected = {0, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 1, 2, 3, 4};
    EXPECT_EQ(focusAtRead, expected);
    EXPECT_EQ(glyphs(30, 8, 21), "Sun, moon and planets");
    EXPECT_EQ(glyphs(1, 18, 2), "╠═");
}

}  // namespace
